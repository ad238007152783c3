/*
 * Passes the document and path unchanged to the one writer that `format` selects; an exception
 * from that writer goes on to the caller.
 */
#include "RegisterWriters.h"

#include "RegisterCsv.h"
#include "RegisterOdt.h"
#include "RegisterPdf.h"

void WriteRegister(const RegisterDocument &document, const QString &path, RegisterFormat format)
{
    switch (format) {
    case RegisterFormat::Csv:
        WriteRegisterCsv(document, path);
        return;
    case RegisterFormat::Odt:
        WriteRegisterOdt(document, path);
        return;
    case RegisterFormat::Pdf:
        WriteRegisterPdf(document, path);
        return;
    }
}

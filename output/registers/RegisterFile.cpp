/*
 * Creates the file, writes all the bytes, then finishes it, in that order.
 */
#include "RegisterFile.h"

#include "catalogue/exchange/ExportFile.h"

void WriteNewDocumentFile(const QString &path, const QByteArray &bytes, FileAccess access)
{
    ExportFile file(path, access);
    file.Write(bytes);
    file.Finish();
}

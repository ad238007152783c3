#include "FederalListDrawing.h"

#include "output/registers/RegisterCsv.h"

bool DrawsHere(RegisterFormat format)
{
    return format == RegisterFormat::Csv;
}

void WriteFederalListRegister(const RegisterDocument &document, const QString &path, RegisterFormat)
{
    WriteRegisterCsv(document, path);
}

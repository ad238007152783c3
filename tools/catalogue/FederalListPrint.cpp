#include "FederalListDrawing.h"

#include "output/registers/RegisterWriters.h"

bool DrawsHere(RegisterFormat)
{
    return true;
}

void WriteFederalListRegister(const RegisterDocument &document, const QString &path, RegisterFormat format)
{
    WriteRegister(document, path, format);
}

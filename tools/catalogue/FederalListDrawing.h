#pragma once
// Where the Federal list's documents and the stocktaking's report are written: the tool writes CSV itself
// (FederalListCsv.cpp) and leaves PDF and ODT to tomariy-catalogue-print
// (FederalListPrint.cpp), which writes every format.

#include "output/registers/RegisterDocument.h"

// Whether this program writes `format`.
bool DrawsHere(RegisterFormat format);
// Writes `document` as a new file at `path`; throws Exception when it cannot.
void WriteFederalListRegister(const RegisterDocument &document, const QString &path, RegisterFormat format);

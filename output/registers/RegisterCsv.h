#pragma once
// A register as CSV for a spreadsheet: UTF-8, commas, each table as its heading on a line of its
// own, its header and its rows, a blank line after it; paragraphs that are not only for print
// as lines of one field. Sums are written "1611,48".

#include "RegisterDocument.h"

QByteArray RegisterCsvBytes(const RegisterDocument &document);
// Writes a new file at `path`; throws Exception when it exists or cannot be written.
void WriteRegisterCsv(const RegisterDocument &document, const QString &path);

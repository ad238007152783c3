#pragma once
// A register as PDF on A4 (landscape for the wide ones): the title, paragraphs and tables drawn
// straight onto the pages, a table's header repeated at the top of every page it runs onto, the
// totals in bold, every page numbered at its foot. A document with a certifying page starts
// with it, saying how many pages the file has.

#include "RegisterDocument.h"

QByteArray RegisterPdfBytes(const RegisterDocument &document);
// Writes a new file at `path`; throws Exception when it exists or cannot be written.
void WriteRegisterPdf(const RegisterDocument &document, const QString &path);

#pragma once
// Brings records from a CSV file into a catalogue in one transaction: all rows or none, unless
// the librarian asks to leave out the rows that do not fit. The header row names the columns,
// the catalogue's own names or those a mapping takes the values from. The rules are
// import-marc's: a book whose ISBN (ISBN-10 or -13) is there already is left out and listed, a
// wrong ISBN is stored and listed, and a value too long is cut at a word when asked.

#include "catalogue/ImportTypes.h"
#include "catalogue/store/CatalogueAddress.h"

#include <QByteArray>

// `csvBytes` is the whole file. A row that does not fit (wrong number of fields, a value too
// long for its column unless options.cut, no value at all, a refusal by the database) throws
// Exception naming its line, and nothing is stored; with options.skipBadRows it is listed in the result
// instead. A header or mapping that does not fit, undecodable text and an unclosed quote always stop the
// import.
// The names in the header row of a CSV file, decoded as the import decodes it; empty for a
// file without rows.
QStringList CsvHeader(const QByteArray &csvBytes, const QString &encoding = {});

ImportResult ImportCsv(const CatalogueAddress &catalogue, const QByteArray &csvBytes,
                       const ImportOptions &options = {});

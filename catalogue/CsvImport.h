#pragma once
// Brings records from a CSV file into a catalogue in one transaction: all rows or none.
// The header row names the columns (the catalogue's column names); columns not named stay empty.

#include <QString>

struct CsvImportResult {
    int imported = 0;
};

// `csvBytes` is UTF-8, with or without a byte-order mark. A row that does not fit (wrong number
// of fields, a value too long for its column, a header naming an unknown column) throws
// Exception naming its line, and nothing is stored.
CsvImportResult ImportCsv(const QString &cataloguePath, const QByteArray &csvBytes);

#pragma once
// Writes the catalogue to a new CSV file for spreadsheet programs and other catalogues: UTF-8,
// a header row with the eight column names, every record in the order of entry (by Key), each
// field quoted where it must be (RFC 4180: a comma, a quote or a line break inside).

#include "catalogue/ImportTypes.h"
#include "catalogue/store/CatalogueAddress.h"

// The columns of a book's copies held (not written off) in an export with every field.
inline const QString kHeldCopiesColumn = QStringLiteral("Экземпляров");
inline const QString kInventoriesColumn = QStringLiteral("Инвентарные номера"); // by spaces, ascending

struct CsvExportOptions {
    bool byteOrderMark = false; // for spreadsheet programs that take text without it as ANSI
    // Key first and the fuller record's columns (Details) after the eight: everything the
    // catalogue holds of a book, empty where it has no fuller record. Where the catalogue keeps
    // copies, two more: how many of the book's copies are held and their inventory numbers.
    bool allFields = false;
    Progress progress;
};

// Returns the number of records written, as the catalogue stood at one moment. Refuses (throws
// Exception) to overwrite `csvPath`; a file is opened read-only. A failure part way leaves no
// file behind.
int ExportCsv(const CatalogueAddress &catalogue, const QString &csvPath,
              const CsvExportOptions &options = {});

// One CSV line of `fields` with the line end "\r\n".
QString CsvLine(const QStringList &fields);

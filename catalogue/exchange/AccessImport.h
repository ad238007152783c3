#pragma once
// Brings the records of a table of an old Microsoft Access catalogue (or any Access table, with
// a column mapping) into a catalogue, in one transaction. The Access file is only read.

#include "catalogue/ImportTypes.h"
#include "catalogue/store/CatalogueAddress.h"

// Adds the records of options.table (Main when empty) of the Access database `accessPath`,
// each book column from the source column of the same name, or as options.mapping says.
// Makes the catalogue when `cataloguePath` does not exist, and removes it again when the import
// stores nothing because it failed. Rows that do not fit are handled as by ImportCsv.
ImportResult ImportAccess(const CatalogueAddress &catalogue, const QString &accessPath,
                          const ImportOptions &options = {});

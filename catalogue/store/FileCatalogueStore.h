#pragma once
// The store's backend for a catalogue file (SQLite): the only place above the data library that
// writes SQLite's SQL for the catalogue's tables.

#include "CatalogueStore.h"

struct sqlite3;

// The store over the file open on `connection`; `owned` is kept open as long as the store
// lives, when it is the store's own.
std::unique_ptr<CatalogueStore> OpenFileCatalogueStore(TADOConnection &connection,
                                                       std::unique_ptr<TADOConnection> owned = {});

// The bulk writer of the file store `store`, over its handle `db`.
std::unique_ptr<BulkWriter> OpenFileBulkWriter(CatalogueStore &store, sqlite3 *db);

// The accounts' part of the file store over `db`, and the tables it needs (with the trigger
// that keeps a book with held copies), made where they are missing.
std::unique_ptr<AccountsStore> OpenFileAccounts(sqlite3 *db);
void CreateFileAccounts(sqlite3 *db);

// The lending part of the file store over `db`, and its tables (with the accounts' ones they
// refer to), made where they are missing.
std::unique_ptr<LendingStore> OpenFileLending(sqlite3 *db);
void CreateFileLending(sqlite3 *db);
// The Federal list's tables as FederalListTables describes them, each made where it is missing.
void CreateFileListTables(sqlite3 *db);

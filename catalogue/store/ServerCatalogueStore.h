#pragma once
// The store's backend for a catalogue on a PostgreSQL server: the only place above the data
// library that writes the server's SQL for the catalogue's tables.

#include "CatalogueStore.h"

class PgConnection;
struct PgSessionLimits;

// The waits of every connection the tool makes: the program's. A server process that stops
// answering (a stopped process, a stuck machine whose network still answers) is given up 2 s
// after the statement timeout of 10 s, as the program gives it up, so that a stuck command, a
// daily backup among them, never holds on for good. A workstation's lock is waited for 5 s.
PgSessionLimits ToolSessionLimits();

// The store over `connection`; `owned` is kept open as long as the store lives, when it is the
// store's own.
std::unique_ptr<CatalogueStore> OpenServerCatalogueStore(PgConnection &connection,
                                                         std::unique_ptr<PgConnection> owned = {});

// The bulk writer of the server store `store`, over its connection.
std::unique_ptr<BulkWriter> OpenServerBulkWriter(CatalogueStore &store, PgConnection &connection);

// The accounts' part of the server store over `connection`.
std::unique_ptr<AccountsStore> OpenServerAccounts(PgConnection &connection);

// The lending part of the server store over `connection`.
std::unique_ptr<LendingStore> OpenServerLending(PgConnection &connection);

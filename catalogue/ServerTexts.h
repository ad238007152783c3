#pragma once
// The program's own words for a catalogue on a server, in Russian: what became of the
// librarian's record when a store is refused, and why the catalogue could not be opened at
// start-up, with the hint that the server's text calls for (the password file, the TLS
// certificate). The server's own text follows in brackets, for the administrator.

#include "platform/data/TADOConnection.h"

#include <QString>

ServerStoreWords CatalogueServerWords();

// The text for a server that could not be reached: which server (never a password), what the
// server or libpq said, and what to do.
QString ServerUnreachableText(const QString &server, const QString &failure);

// The server named by a connection string, as "host …, port …, database …, user …" from
// what the string gives (a dbname that is itself a connection string included).
QString ServerDescription(const QString &server);

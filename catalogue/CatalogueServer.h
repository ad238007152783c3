#pragma once
// The catalogue on a PostgreSQL server: the table Main with the same columns and sizes as the
// file (the sizes enforced by the server), and two roles of least privilege: librarian, who reads
// and changes the records, and reader, who only reads them.

#include <QString>

class PgConnection;

inline const QString kLibrarianRole = QStringLiteral("librarian");
inline const QString kReaderRole = QStringLiteral("reader");

// Whether the connection's database already holds the table Main.
bool ServerHasCatalogue(PgConnection &connection);

// Creates the table, the roles where they are missing, and the grants, all in one transaction;
// refuses (throws Exception) a database that already has Main. Needs a role that may create
// tables and roles.
void CreateServerCatalogue(PgConnection &connection);

// Gives a catalogue made before the fuller record existed its table Details (with its grants and
// the trigger that follows Main's deletions), in one transaction; returns false, changing
// nothing, where the database has no Main or has Details already. Needs the owner of Main.
bool AddServerDetails(PgConnection &connection);

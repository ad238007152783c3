#pragma once
// The catalogue on a PostgreSQL server: the table Main with the same columns and sizes as the
// file (the sizes enforced by the server), a change counter that workstations poll to see each
// other's stores, and two roles of least privilege: librarian, who reads and changes the books'
// values (never the keys, which the server numbers), and reader, who only reads them.

#include <QString>
#include <QStringList>

class PgConnection;

inline const QString kLibrarianRole = QStringLiteral("librarian");
inline const QString kReaderRole = QStringLiteral("reader");

// The change counter: one row per key of Main ever stored, inserted or deleted, holding the
// number the last change of it drew from the counter's sequence. Kept by triggers on Main, so
// a standby (which refuses LISTEN) has it too; a program asks for the rows above the highest
// number it has seen.
inline const QString kChangesTable = QStringLiteral("MainChanges");
inline const QString kChangeColumn = QStringLiteral("Change");

// Whether the connection's database already holds the table Main.
bool ServerHasCatalogue(PgConnection &connection);

// Makes the catalogue's schema (ServerSchema.h): the tables, the change counter, the roles where
// they are missing, and the rights, all in one transaction; refuses (throws Exception) a
// database that already has Main. Needs a role that may create tables and roles.
void CreateServerCatalogue(PgConnection &connection);

// Gives a catalogue made before the fuller record existed its table Details (with its grants and
// the trigger that follows Main's deletions), in one transaction; returns false, changing
// nothing, where the database has no Main or has Details already. Needs the owner of Main.
bool AddServerDetails(PgConnection &connection);
// What UpgradeServerCatalogue did.
struct ServerUpgrade {
    QStringList tablesAdded;     // tables of the schema the catalogue lacked
    bool grantsNarrowed = false; // librarian lost the right to set keys or draw them
    bool changed = false;        // anything at all differed from what server-init makes
};

// Brings a catalogue made by any earlier server-init to exactly what server-init makes now, in
// one transaction (ApplyServerSchema); where nothing differed, nothing is committed. Safe to
// run again; refuses (throws Exception) a database without Main. Needs the owner of Main.
ServerUpgrade UpgradeServerCatalogue(PgConnection &connection);

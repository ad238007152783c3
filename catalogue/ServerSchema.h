#pragma once
// The catalogue's schema on a PostgreSQL server, described once: its tables with their columns,
// the rights each role has on them, and the triggers on Main. ApplyServerSchema brings any
// database holding the catalogue (new, or made by an earlier server-init) to exactly this
// state, so server-init and server-upgrade are the same work; a table added to the description
// is made by both. The tables whose rows refer to a record of Main by its Key are listed here
// too, for the restore that renumbers the records.

#include <QString>
#include <QStringList>
#include <vector>

class PgConnection;

// A table of the catalogue. Names are written as they are, unquoted; every statement quotes them.
struct ServerTable {
    QString name = {};
    // Each column's name and its definition (type and checks, the column's name quoted inside),
    // in order; a column missing from an existing table is added at its end.
    std::vector<std::pair<QString, QString>> columns = {};
    QString primaryKey = {}; // the primary key's column
    // The column holding a Key of Main, for a table whose rows belong to a record (empty for
    // Main itself and the change counter): a restore that numbers the records anew moves these
    // rows to their record's new key.
    QString bookKey = {};
    // What each role may do, as the privileges of GRANT ("SELECT, DELETE", "INSERT (a, b)");
    // nothing listed is nothing granted. PUBLIC is granted nothing on any table.
    QStringList librarian = {}, reader = {};
    // Statements made after the table, each harmless when run again: its indexes, the functions
    // and triggers it needs, its rows of the schema's own.
    QString extras = {};
};

// The tables of the catalogue, Main first, in the order they are made.
std::vector<ServerTable> ServerTables(PgConnection &connection);
// Those of them whose rows belong to a record of Main (ServerTable::bookKey), such as Details.
std::vector<ServerTable> ServerBookTables(PgConnection &connection);

// Makes what is missing of the schema and corrects what differs, inside the caller's
// transaction: tables and their columns, the roles librarian and reader, every right of those
// roles and of PUBLIC on the catalogue's objects, the change counter's functions and the
// triggers. Rows are never touched but the change counter's lock row. Needs a role that may create roles and
// owns the tables.
void ApplyServerSchema(PgConnection &connection);
// Only the table named `table` of the description (with what it needs on Main), for a
// catalogue made before that table existed.
void ApplyServerTable(PgConnection &connection, const QString &table);

// A text describing the catalogue's objects in the server's catalogs (columns, constraints,
// indexes, triggers, functions, rights): equal texts before and after ApplyServerSchema mean it
// changed nothing.
QString ServerSchemaState(PgConnection &connection);

// Whether the table `name` of the catalogue's schema exists.
bool ServerHasTable(PgConnection &connection, const QString &name);

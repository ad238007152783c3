#pragma once
// The companion tool's work with a catalogue on a PostgreSQL server: copying every record between a file and
// a server in one transaction, and checking what a workstation would get before tomariy.conf is written for
// it.

#include "catalogue/ImportTypes.h"
#include "catalogue/store/CatalogueAddress.h"

#include <QString>

// Copies every record of the catalogue file into the server's table Main, in the file's order
// of entry, all in one transaction; the server numbers the records. With `intoEmptyOnly` a
// server that holds records already is refused, the check made under a
// lock inside the copying transaction. Returns the number of records copied.
qint64 CopyFileToServer(const QString &path, const QString &server, bool intoEmptyOnly,
                        const Progress &progress);

// Makes a new catalogue file holding every record of the server's table with its key, in order
// of entry; an existing file is refused and a failed copy leaves no file behind.
qint64 CopyServerToFile(const QString &server, const QString &path, const Progress &progress);

class PgConnection;
// The same over an open connection, inside whatever transaction it is in (one snapshot for a
// backup, the restore's own before it replaces the records).
qint64 CopyServerTableToFile(PgConnection &c, const QString &path, const Progress &progress);

struct sqlite3;
// Copies the rows of every table whose rows belong to a record (ServerBookTables: Details, and
// the tables to come) from the catalogue file `file`, whose books were just copied to the
// server in the file's order of entry, inside the transaction open on `c` with Main locked
// against other writers. With `keysKept` they keep the file's keys; else each follows its book
// to the key the server gave it, those after `lastKeyBefore` ascending in the order the books
// were sent. Rows of a book the file does not hold stay behind. A server without such a table
// gets it where the role may make it; else the failure says to run server-upgrade.
void CopyFileBookTablesToServer(sqlite3 *file, PgConnection &c, bool keysKept, qint64 lastKeyBefore);

// Carries the readers and loans of the catalogue file `file` onto the server, inside the
// transaction open on `c`, after the books and the books of account: each reader gets the
// server's id and each loan follows its reader and names its copy by the same inventory number.
// Refused whole (EDatabaseError), the server left as it was, when the server holds readers
// already, the role may not store them, or a loan's copy is not on the server.
void CopyFileLendingToServer(sqlite3 *file, PgConnection &c);

struct ServerAccess {
    QString user, database;
    bool readOnly = false;
};

// Opens the server's catalogue as the program would; throws the failure the program would show.
ServerAccess CheckServerCatalogue(const QString &server);

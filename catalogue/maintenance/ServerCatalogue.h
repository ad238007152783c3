#pragma once
// The companion tool's work with a catalogue on a PostgreSQL server: telling a server address
// from a file name, copying every record between a file and a server in one transaction, and
// checking what a workstation would get before tomariy.conf is written for it.

#include "ImportTypes.h"

#include "platform/data/postgres/PgConnection.h"

#include <QString>

// Whether a catalogue argument names a server rather than a file: only a postgresql:// or
// postgres:// address does, so that any file name (a=b.mdb too) stays a file.
bool IsServerAddress(const QString &catalogue);

// The waits of every connection the tool makes: the program's. A server process that stops
// answering (a stopped process, a stuck machine whose network still answers) is given up 2 s
// after the statement timeout of 10 s, as the program gives it up, so that a stuck command, a
// daily backup among them, never holds on for good. A workstation's lock is waited for 5 s.
PgSessionLimits ToolSessionLimits();

// A libpq connection string (keywords or an address) written as a postgresql:// address with
// the same settings, for a server given as --server CONNINFO. Throws Exception for a string
// libpq cannot read or one that holds a password.
QString ServerAddress(const QString &connectionString);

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
// Copies the fuller records (Details) of the catalogue file `file`, whose books were just copied
// to the server in the file's order of entry, inside the transaction open on `c` with Main
// locked against other writers. With `keysKept` they keep the file's keys; else they follow the
// keys the server gave the books, which are those after `lastKeyBefore`, ascending in the order
// the books were sent. The server gets the table where it has none yet.
void CopyFileDetailsToServer(sqlite3 *file, PgConnection &c, bool keysKept, qint64 lastKeyBefore);

struct ServerAccess {
    QString user, database;
    bool readOnly = false;
};

// Opens the server's catalogue as the program would; throws the failure the program would show.
ServerAccess CheckServerCatalogue(const QString &server);

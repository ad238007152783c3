#pragma once
// The owner of one SQLite connection: opened with the flags and busy timeout its user needs,
// closed when it goes, and the text of its last failure. The few SQLite operations the catalogue
// needs beyond statements (running a script, the online backup, the integrity check) are small
// functions here, so that no file above this library calls SQLite itself.

#include <QString>
#include <functional>

struct sqlite3;

// The open flags a connection may ask for; the values are SQLite's own.
namespace SqliteOpen {
constexpr int ReadOnly = 0x00000001;
constexpr int ReadWrite = 0x00000002;
constexpr int NoMutex = 0x00008000; // the connection is used by one thread at a time
} // namespace SqliteOpen

class SqliteConnection {
public:
    // Opens the file at `path` (never creating it) and waits up to `busyTimeoutMs` for others'
    // locks (0: a lock held answers busy at once). Extended result codes are on. Throws
    // EDatabaseError carrying SQLite's text when the file cannot be opened.
    SqliteConnection(const QString &path, int flags, int busyTimeoutMs = 0);
    ~SqliteConnection();
    SqliteConnection(const SqliteConnection &) = delete;
    SqliteConnection &operator=(const SqliteConnection &) = delete;

    sqlite3 *Handle() const { return db_; }
    QString ErrorText() const; // SQLite's text for the last failure on this connection
    QString FileName() const;  // the file of the main database, as SQLite names it
    bool ReadOnly() const;     // opened read-only, or fallen back to read-only by SQLite
    // Reads the schema, which makes SQLite look at the whole header; throws EDatabaseError
    // with SQLite's text when the file is damaged, truncated or no database.
    void ReadSchema() const;

    // Runs `sql` (one or more statements); throws EDatabaseError with SQLite's text.
    void Execute(const QString &sql);
    // Runs `sql`; false when another connection's lock kept it out (busy or locked). Throws
    // EDatabaseError on any other failure.
    bool TryExecute(const QString &sql);

private:
    sqlite3 *db_ = nullptr;
};

// Runs `sql` on `db`; throws EDatabaseError with SQLite's text.
void SqliteExecute(sqlite3 *db, const QString &sql);
// Whether the last failure on `db` was a constraint (a unique key, NOT NULL) that refused a row.
bool SqliteFailedOnConstraint(sqlite3 *db);
// Whether it was a unique key (the primary key or another) that refused a row.
bool SqliteFailedOnUniqueKey(sqlite3 *db);
// The rows the last INSERT, UPDATE or DELETE on `db` changed.
int SqliteChangedRows(sqlite3 *db);
// The rowid (for Main, the key) of the row the last INSERT on `db` added.
qint64 SqliteLastInsertedRow(sqlite3 *db);
// SQLite's text for a full disk, to recognise in a failure's message.
QString SqliteDiskFullText();

// Why an online backup stopped short.
struct SqliteBackupFailure {
    enum Kind { None, DiskFull, TargetWriteError, Other } kind = None;
    int systemError = 0; // errno of the failed write into the copy, for TargetWriteError
    QString text;        // SQLite's text
};

// Copies the whole of `source` into `target` through the online backup. SQLite starts the copy
// again when another program writes between two steps, so the copy is of one committed state.
// With `progress`, copies a few pages at a time and reports (pages done, pages in all); after a
// few restarts, or without `progress`, the rest goes in one step.
SqliteBackupFailure SqliteCopyDatabase(const SqliteConnection &source, const SqliteConnection &target,
                                       const std::function<void(qint64, qint64)> &progress);

// What the integrity check finds wrong with the database file at `path`, opened read-only;
// empty when it is sound.
QString SqliteIntegrityProblem(const QString &path);

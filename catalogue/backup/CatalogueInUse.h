#pragma once
// Telling whether another program is writing a catalogue file, before the file is replaced.
// SQLite's own locks show a write (or read) in progress from any process or workstation that
// shares the file's locks; an idle connection holds no lock, so processes of this machine that
// hold the file open for writing are looked up in /proc as well.

#include <QList>
#include <QString>
#include <memory>

class SqliteConnection;

// Holds SQLite's exclusive lock on a catalogue while it lives, so that no other connection
// starts a write (or a read) in between. Throws Exception (the "in use" text) when another
// connection holds any lock now; does not wait.
class CatalogueExclusiveLock {
public:
    explicit CatalogueExclusiveLock(const QString &path);
    ~CatalogueExclusiveLock();
    CatalogueExclusiveLock(const CatalogueExclusiveLock &) = delete;
    CatalogueExclusiveLock &operator=(const CatalogueExclusiveLock &) = delete;

    // False when the file is too damaged for SQLite to lock (not a database): no SQLite program
    // can be writing it then, and only the /proc look-up stands guard.
    bool Held() const { return held_; }

private:
    std::unique_ptr<SqliteConnection> db_;
    bool held_ = false;
};

// The ids of other processes of this machine that have the file open for writing, as far as
// /proc lets this user see them (all of one's own; others' only as root).
QList<qint64> ProcessesWritingTo(const QString &path);
// Those processes as the refusal names them: each by its id and its program's name, which the
// librarian knows the window by ("process 4242 (tomariy)").
QString WritersText(const QList<qint64> &processes);

#pragma once
// Reads a whole SQLite table into a snapshot: the rowid and the given columns of every record,
// as UTF-8, in the order SQLite delivers them.

#include <QString>
#include <QStringList>

struct sqlite3;
class RecordStore;

class SqliteSnapshotReader {
public:
    SqliteSnapshotReader(sqlite3 *db, const QString &table, const QStringList &columns)
        : db_(db), table_(table), columns_(columns) {}

    // Replaces `store` with a new one holding every record (at most `maxRecords` when
    // positive). Throws EDatabaseError with SQLite's text.
    void Read(RecordStore &store, int maxRecords) const;

private:
    QString selectSql(int maxRecords) const;
    size_t expectedTextBytes() const;

    sqlite3 *db_;
    QString table_;
    QStringList columns_;
};

#pragma once
// Reads a whole SQLite table into a snapshot: the rowid and the given columns of every record,
// as UTF-8. A large table is read in rowid ranges on several threads, each over a read-only
// connection of its own, while the calling connection holds the one read transaction that
// keeps every connection on the same committed state of the file.

#include "platform/data/snapshot/KeyRanges.h"
#include "platform/data/snapshot/RecordStore.h"

#include <QString>
#include <QStringList>
#include <cstdint>

struct sqlite3;

class SqliteSnapshotReader {
public:
    SqliteSnapshotReader(sqlite3 *db, const QString &table, const QStringList &columns)
        : db_(db), table_(table), columns_(columns)
    {
    }

    // Replaces `store` with a new one holding every record (at most `maxRecords` when
    // positive), in rowid order. Throws EDatabaseError with SQLite's text.
    void Read(RecordStore &store, int maxRecords) const;

    // Tables smaller than this are read on the calling thread alone.
    static constexpr qint64 kParallelFromBytes = 4 << 20;

    using RowIdRange = ::KeyRange;

private:
    QString selectSql(const QString &condition) const;
    qint64 fileBytes() const;
    RecordStore::Part readOnCallingThread(int maxRecords) const;
    std::vector<RecordStore::Part> readInRanges(const std::vector<RowIdRange> &ranges, int threadCount,
                                                qint64 bytes) const;
    void readRange(sqlite3 *db, const RowIdRange &range, RecordStore::Part &part) const;

    sqlite3 *db_;
    QString table_;
    QStringList columns_;
};

#pragma once
// Reads a whole PostgreSQL table into a snapshot in key order, with COPY in binary form: the
// rows stream from the server as they are read, so the client never holds the table twice. A
// large table is read in key ranges on several connections at once, each into a part of its
// own; they share one snapshot of the database, exported by the calling connection's
// transaction, so every record is read in one and the same state.

#include "platform/data/snapshot/KeyRanges.h"
#include "platform/data/snapshot/RecordStore.h"

#include <QString>
#include <QStringList>
#include <cstdint>

class PgConnection;

class PgSnapshotReader {
public:
    // `key` is the column whose value identifies a record (an integer column).
    PgSnapshotReader(PgConnection &connection, const QString &table, const QStringList &columns, int key)
        : connection_(connection), table_(table), columns_(columns), key_(key)
    {
    }

    // Replaces `store` with a new one holding every record (at most `maxRecords` when positive),
    // in key order. Throws EDatabaseError with the server's text.
    void Read(RecordStore &store, int maxRecords) const;
    // How many connections the last Read() read on, the calling one included.
    int ConnectionsUsed() const { return connectionsUsed_; }

    // Tables smaller than this are read on the calling connection alone.
    static constexpr qint64 kParallelFromBytes = 4 << 20;
    // The most connections one reading uses, the calling one included.
    static constexpr int kMostConnections = 6;

    using KeyRange = ::KeyRange;

private:
    struct Extent;
    Extent extent() const;
    QString copySql(const QString &condition, const QString &limit = {}) const;
    void readCopy(PgConnection &connection, const QString &sql, RecordStore::Part &part) const;
    std::vector<RecordStore::Part> readInRanges(const QString &snapshot, const std::vector<KeyRange> &ranges,
                                                qint64 bytes) const;

    PgConnection &connection_;
    QString table_;
    QStringList columns_;
    int key_;
    mutable int connectionsUsed_ = 0;
};

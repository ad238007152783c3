#pragma once
// Reads a whole PostgreSQL table into a snapshot with one COPY in binary form: the rows stream
// from the server as they are read, so the client never holds the table twice.

#include <QString>
#include <QStringList>

class PgConnection;
class RecordStore;

class PgSnapshotReader {
public:
    // `key` is the column whose value identifies a record (an integer column).
    PgSnapshotReader(PgConnection &connection, const QString &table, const QStringList &columns, int key)
        : connection_(connection), table_(table), columns_(columns), key_(key)
    {
    }

    // Replaces `store` with a new one holding every record (at most `maxRecords` when positive).
    // Throws EDatabaseError with the server's text.
    void Read(RecordStore &store, int maxRecords) const;

private:
    QString copySql() const;
    size_t expectedTextBytes() const;

    PgConnection &connection_;
    QString table_;
    QStringList columns_;
    int key_;
};

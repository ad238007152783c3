#include "PgSnapshotReader.h"

#include "PgConnection.h"
#include "PgCopy.h"
#include "platform/failure/Exception.h"

#include <QThread>
#include <QtEndian>
#include <algorithm>
#include <charconv>
#include <cstring>
#include <optional>
#include <system_error>
#include <thread>

// Why the parts are one state of the catalogue: the calling connection reads in a transaction
// of repeatable read, which takes its snapshot at its first statement and exports it
// (pg_export_snapshot); every helper connection begins its own such transaction and takes that
// very snapshot (SET TRANSACTION SNAPSHOT) before it reads, while the exporting transaction is
// still open. A helper that cannot connect or fails leaves its range to the calling connection,
// which reads it afterwards in the same transaction, so the result never depends on how the
// helpers fared. A server that exports no snapshot has the table read on one connection.

namespace {

constexpr qint64 kBytesPerRange = 4 << 20;
const QString kSnapshotBegin = QStringLiteral("BEGIN ISOLATION LEVEL REPEATABLE READ READ ONLY");

// The binary COPY stream: a signature, flags and an extension area, then per row a 16-bit
// field count and per field a 32-bit length (-1 for NULL) and the bytes; a count of -1 ends it.
const char kSignature[] = "PGCOPY\n\377\r\n";
constexpr int kSignatureSize = 11;

[[noreturn]] void malformed()
{
    throw EDatabaseError(QStringLiteral("the server sent a table copy that cannot be read"));
}

class CopyCursor {
public:
    explicit CopyCursor(QByteArrayView data) : p_(data.data()), end_(data.data() + data.size()) {}
    bool AtEnd() const { return p_ == end_; }
    std::int32_t Int32() { return qFromBigEndian<std::int32_t>(take(4)); }
    std::int16_t Int16() { return qFromBigEndian<std::int16_t>(take(2)); }
    const char *Take(std::int64_t n) { return take(n); }

private:
    const char *take(std::int64_t n)
    {
        if (n < 0 || end_ - p_ < n)
            malformed();
        const char *at = p_;
        p_ += n;
        return at;
    }
    const char *p_;
    const char *end_;
};

void skipHeader(CopyCursor &cursor)
{
    if (std::memcmp(cursor.Take(kSignatureSize), kSignature, kSignatureSize) != 0)
        malformed();
    cursor.Int32(); // flags
    cursor.Take(cursor.Int32());
}

// The last range also takes the records without a key (a unique index allows them), which the
// order puts last, as a reading on one connection does.
QString rangeCondition(const QString &key, const PgSnapshotReader::KeyRange &range, bool last)
{
    return QStringLiteral(" WHERE %1 BETWEEN %2 AND %3%4")
        .arg(key, QString::number(range.first), QString::number(range.last),
             last ? QStringLiteral(" OR ") + key + QStringLiteral(" IS NULL") : QString());
}

// Joins every thread it was given, on every way out.
struct JoinedThreads {
    std::vector<std::thread> threads;
    ~JoinedThreads()
    {
        for (std::thread &thread : threads)
            thread.join();
    }
};

} // namespace

// The table's size on the server bounds the text it holds, and the smallest and largest keys
// bound the ranges; the first statement of the transaction also fixes its snapshot.
struct PgSnapshotReader::Extent {
    qint64 bytes = 0;
    std::optional<KeyRange> keys; // none for an empty table
};

PgSnapshotReader::Extent PgSnapshotReader::extent() const
{
    const QString key = connection_.Identifier(columns_[key_]);
    const QString table = connection_.Identifier(table_);
    const QByteArray name = table.toUtf8();
    const PgResult result = connection_.Execute(
        QStringLiteral("SELECT pg_table_size($1::text::regclass), min(%1), max(%1) FROM %2").arg(key, table),
        {QByteArrayView(name)});
    Extent extent;
    extent.bytes = std::max<qint64>(0, result.Text(0, 0).toLongLong());
    if (result.Value(0, 1))
        extent.keys = KeyRange{result.Text(0, 1).toLongLong(), result.Text(0, 2).toLongLong()};
    return extent;
}

// Every column is sent as text (the catalogue's columns are text, the key's digits are what the
// snapshot keeps), so the binary stream carries each value's UTF-8 bytes as they are.
QString PgSnapshotReader::copySql(const QString &condition, const QString &limit) const
{
    QStringList names;
    for (const QString &column : columns_)
        names.append(connection_.Identifier(column) + QStringLiteral("::text"));
    // The order names the table's column: the key's text in the list bears the same name and
    // would order as text.
    const QString table = connection_.Identifier(table_);
    return QStringLiteral("COPY (SELECT %1 FROM %2%3 ORDER BY %2.%4%5) TO STDOUT (FORMAT binary)")
        .arg(names.join(u','), table, condition, connection_.Identifier(columns_[key_]), limit);
}

void PgSnapshotReader::readCopy(PgConnection &connection, const QString &sql, RecordStore::Part &part) const
{
    const int fieldCount = int(columns_.size());
    std::vector<std::optional<QByteArrayView>> values(static_cast<size_t>(fieldCount));
    PgCopyOut copy(connection, sql);
    bool headerRead = false;
    while (const std::optional<QByteArrayView> data = copy.Next()) {
        CopyCursor cursor(*data);
        if (!headerRead) {
            skipHeader(cursor);
            headerRead = true;
        }
        while (!cursor.AtEnd()) {
            const std::int16_t count = cursor.Int16();
            if (count == -1)
                break;
            if (count != fieldCount)
                malformed();
            for (int f = 0; f < fieldCount; ++f) {
                const std::int32_t length = cursor.Int32();
                values[size_t(f)] =
                    length < 0 ? std::nullopt
                               : std::optional<QByteArrayView>(QByteArrayView(cursor.Take(length), length));
            }
            std::int64_t rowId = 0;
            if (const auto &key = values[size_t(key_)])
                std::from_chars(key->data(), key->data() + key->size(), rowId);
            part.BeginRecord(rowId);
            for (const auto &value : values)
                part.AddValue(value);
        }
    }
}

void PgSnapshotReader::Read(RecordStore &store, int maxRecords) const
{
    const int fieldCount = int(columns_.size());
    std::vector<RecordStore::Part> parts;
    connectionsUsed_ = 1;
    {
        std::optional<PgTransaction> snapshot(std::in_place, connection_, kSnapshotBegin);
        const Extent table = extent();
        QString snapshotId;
        if (maxRecords <= 0 && table.bytes >= kParallelFromBytes && table.keys) {
            try {
                snapshotId = connection_.Execute(QStringLiteral("SELECT pg_export_snapshot()")).Text(0, 0);
            } catch (const EDatabaseError &) {
                // A server that refuses to export a snapshot: one connection reads the whole
                // table in a transaction of its own.
                snapshot.reset();
                snapshot.emplace(connection_, kSnapshotBegin);
            }
        }
        if (snapshotId.isEmpty()) {
            const QString limit = maxRecords > 0 ? QStringLiteral(" LIMIT %1").arg(maxRecords) : QString();
            RecordStore::Part part(fieldCount, size_t(table.bytes));
            readCopy(connection_, copySql(QString(), limit), part);
            parts.push_back(std::move(part));
        } else {
            const int count = int(std::clamp<qint64>(
                table.bytes / kBytesPerRange, 1, std::min(kMostConnections, QThread::idealThreadCount())));
            parts = readInRanges(snapshotId, CutKeyRanges(table.keys->first, table.keys->last, count),
                                 table.bytes);
        }
        snapshot->Commit();
    }
    store = RecordStore(fieldCount);
    store.Join(std::move(parts));
}

// The first range on the calling connection, the others each on a thread and a connection of
// its own, all at once.
std::vector<RecordStore::Part> PgSnapshotReader::readInRanges(const QString &snapshot,
                                                              const std::vector<KeyRange> &ranges,
                                                              qint64 bytes) const
{
    const int fieldCount = int(columns_.size());
    const size_t partBytes = size_t(bytes / qint64(ranges.size())) + (1 << 16);
    const QString key = connection_.Identifier(columns_[key_]);
    const QString takeSnapshot =
        QStringLiteral("SET TRANSACTION SNAPSHOT %1").arg(connection_.Literal(snapshot));
    std::vector<QString> statements;
    for (size_t i = 0; i < ranges.size(); ++i)
        statements.push_back(copySql(rangeCondition(key, ranges[i], i + 1 == ranges.size())));
    const auto connect = connection_.SiblingMaker();

    std::vector<std::optional<RecordStore::Part>> read(ranges.size());
    const auto readOnHelper = [&](size_t i) {
        try {
            const std::unique_ptr<PgConnection> helper = connect();
            PgTransaction transaction(*helper, kSnapshotBegin);
            helper->ExecuteScript(takeSnapshot);
            RecordStore::Part part(fieldCount, partBytes);
            readCopy(*helper, statements[i], part);
            read[i].emplace(std::move(part));
        } catch (...) {
            read[i].reset();
        }
    };
    {
        JoinedThreads helpers;
        for (size_t i = 1; i < ranges.size(); ++i) {
            try {
                helpers.threads.emplace_back(readOnHelper, i);
            } catch (const std::system_error &) {
                break; // no more threads to be had: the calling connection reads the rest
            }
        }
        read[0].emplace(fieldCount, partBytes);
        readCopy(connection_, statements[0], *read[0]);
    }

    connectionsUsed_ =
        int(std::count_if(read.begin(), read.end(), [](const auto &part) { return bool(part); }));
    std::vector<RecordStore::Part> parts;
    for (size_t i = 0; i < ranges.size(); ++i) {
        if (!read[i]) {
            read[i].emplace(fieldCount, partBytes);
            readCopy(connection_, statements[i], *read[i]);
        }
        parts.push_back(std::move(*read[i]));
        read[i].reset();
    }
    return parts;
}

#include "PgSnapshotReader.h"

#include "PgConnection.h"
#include "RecordStore.h"
#include "platform/failure/Exception.h"

#include <QtEndian>
#include <algorithm>
#include <charconv>
#include <cstring>
#include <libpq-fe.h>

namespace {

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
    CopyCursor(const char *data, int size) : p_(data), end_(data + size) {}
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

} // namespace

// Every column is sent as text (the catalogue's columns are text, the key's digits are what the
// snapshot keeps), so the binary stream carries each value's UTF-8 bytes as they are.
QString PgSnapshotReader::copySql() const
{
    QStringList names;
    for (const QString &column : columns_)
        names.append(connection_.Identifier(column) + QStringLiteral("::text"));
    return QStringLiteral("COPY (SELECT %1 FROM %2) TO STDOUT (FORMAT binary)")
        .arg(names.join(u','), connection_.Identifier(table_));
}

// The table's size on the server bounds the text it holds; reserving it up front spares the
// arena's growth from copying a large catalogue several times over (pages never written are
// never made resident).
size_t PgSnapshotReader::expectedTextBytes() const
{
    const QByteArray name = connection_.Identifier(table_).toUtf8();
    const PgResult size = connection_.Execute(QStringLiteral("SELECT pg_table_size($1::text::regclass)"),
                                              {QByteArrayView(name)});
    return size_t(std::max<qint64>(0, size.Text(0, 0).toLongLong()));
}

void PgSnapshotReader::Read(RecordStore &store, int maxRecords) const
{
    const size_t expectedBytes = expectedTextBytes();
    PGconn *conn = connection_.Handle();
    pg_result *started = PQexec(conn, copySql().toUtf8().constData());
    connection_.Check(started, {PGRES_COPY_OUT});
    PQclear(started);

    const int fieldCount = int(columns_.size());
    store = RecordStore(fieldCount);
    RecordStore::Part records(fieldCount, expectedBytes);
    std::vector<std::optional<QByteArrayView>> values(static_cast<size_t>(fieldCount));
    bool headerRead = false;
    for (;;) {
        char *buffer = nullptr;
        const int size = PQgetCopyData(conn, &buffer, 0);
        if (size < 0)
            break;
        struct Freed {
            char *b;
            ~Freed() { PQfreemem(b); }
        } freed{buffer};
        CopyCursor cursor(buffer, size);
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
            if (maxRecords > 0 && records.RecordCount() >= maxRecords)
                continue;
            records.BeginRecord(rowId);
            for (const auto &value : values)
                records.AddValue(value);
        }
    }
    // The end of the copy carries its outcome: a failure half-way (a dropped connection, a
    // statement that ran out of time) is raised, and the partial snapshot goes with it.
    pg_result *finished = PQgetResult(conn);
    const bool ok = PQresultStatus(finished) == PGRES_COMMAND_OK;
    const QString text = ok ? QString() : PgFailureText(finished, conn);
    PQclear(finished);
    while (pg_result *more = PQgetResult(conn))
        PQclear(more);
    if (!ok)
        throw EDatabaseError(text);
    std::vector<RecordStore::Part> parts;
    parts.push_back(std::move(records));
    store.Join(std::move(parts));
}

#include "SqliteSnapshotReader.h"

#include "SqliteConnection.h"
#include "SqliteStatement.h"
#include "platform/failure/Exception.h"

#include <QFileInfo>
#include <QThread>
#include <algorithm>
#include <array>
#include <atomic>
#include <exception>
#include <optional>
#include <sqlite3.h>
#include <system_error>
#include <thread>

// Why the ranges are one snapshot:
// - in a rollback-journal file (what the catalogue uses) a writer must take the exclusive lock
//   to commit, which it cannot get while the calling connection holds its shared lock; every
//   helper that starts reading after that lock was taken sees the same state. A writer waiting
//   for the exclusive lock holds the pending lock, which refuses new readers: a helper then
//   gives up at once (no busy wait, which would wait on us) and the calling connection reads
//   that range itself;
// - in a WAL file readers do not keep writers out, so a further connection takes the write
//   lock (BEGIN IMMEDIATE) for the time of the reading; when it cannot have it at once (another
//   writer, a read-only file) the table is read on the calling connection alone.

namespace {

constexpr int kMostThreads = 16;
constexpr qint64 kBytesPerRange = 4 << 20;
// Ranges outnumber the threads, and a thread that has read one takes the next left: a thread
// slowed by other work (the window being built, another program) reads fewer of them instead of
// holding the whole snapshot back. More would repeat more values that the ranges do not share.
constexpr int kRangesPerThread = 4;
constexpr int kHelperCacheKb = 512; // a forward scan needs few pages kept

void execute(sqlite3 *db, const char *sql)
{
    if (sqlite3_exec(db, sql, nullptr, nullptr, nullptr) != SQLITE_OK)
        throw EDatabaseError(QString::fromUtf8(sqlite3_errmsg(db)));
}

// A connection of our own to the same file, used by one thread, closed on every path.
class OwnConnection : public SqliteConnection {
public:
    OwnConnection(const char *file, int flags)
        : SqliteConnection(QString::fromUtf8(file), flags | SqliteOpen::NoMutex)
    {
    }
    sqlite3 *get() const { return Handle(); }
};

// A transaction begun on construction and rolled back on destruction: nothing is written in it.
class HeldTransaction {
public:
    HeldTransaction(sqlite3 *db, const char *begin) : db_(db) { execute(db_, begin); }
    ~HeldTransaction() { sqlite3_exec(db_, "ROLLBACK", nullptr, nullptr, nullptr); }
    HeldTransaction(const HeldTransaction &) = delete;
    HeldTransaction &operator=(const HeldTransaction &) = delete;

private:
    sqlite3 *db_;
};

bool isWal(sqlite3 *db)
{
    SqliteStatement mode(db, QStringLiteral("PRAGMA journal_mode"));
    return mode.Step() && mode.Text(0) && mode.Text(0)->compare("wal", Qt::CaseInsensitive) == 0;
}

} // namespace

QString SqliteSnapshotReader::selectSql(const QString &condition) const
{
    QStringList names;
    for (const QString &column : columns_)
        names.append(QuoteIdentifier(column));
    return QStringLiteral("SELECT rowid, %1 FROM %2%3")
        .arg(names.join(u','), QuoteIdentifier(table_), condition);
}

// The file's size is a good bound for the text it holds; the arenas are sized from it once.
qint64 SqliteSnapshotReader::fileBytes() const
{
    const char *file = sqlite3_db_filename(db_, "main");
    if (!file || !*file)
        return 0;
    return std::max<qint64>(0, QFileInfo(QString::fromUtf8(file)).size());
}

void SqliteSnapshotReader::Read(RecordStore &store, int maxRecords) const
{
    const qint64 bytes = fileBytes();
    std::vector<RecordStore::Part> parts;
    if (maxRecords > 0 || bytes < kParallelFromBytes || !sqlite3_get_autocommit(db_)) {
        parts.push_back(readOnCallingThread(maxRecords));
    } else {
        // The write lock of a WAL file, held by a connection of its own until the reading ends.
        std::optional<OwnConnection> writeLock;
        std::optional<HeldTransaction> noCommits;
        bool alone = false;
        if (isWal(db_)) {
            try {
                writeLock.emplace(sqlite3_db_filename(db_, "main"), SqliteOpen::ReadWrite);
                noCommits.emplace(writeLock->get(), "BEGIN IMMEDIATE");
            } catch (const EDatabaseError &) {
                alone = true;
            }
        }
        HeldTransaction snapshot(db_, "BEGIN");
        // Each bound on its own: SQLite looks up a lone min() or max() at one end of the
        // table, but scans the whole of it for both together.
        SqliteStatement bounds(
            db_, QStringLiteral("SELECT (SELECT min(rowid) FROM %1), (SELECT max(rowid) FROM %1)")
                     .arg(QuoteIdentifier(table_)));
        bounds.Step(); // takes the read lock
        if (alone || !bounds.Text(0)) {
            parts.push_back(readOnCallingThread(0));
        } else {
            const int threads = std::min(kMostThreads, QThread::idealThreadCount());
            const int count =
                int(std::clamp<qint64>(bytes / kBytesPerRange, 1, qint64(threads) * kRangesPerThread));
            parts = readInRanges(CutKeyRanges(bounds.Int(0), bounds.Int(1), count), std::min(threads, count),
                                 bytes);
        }
    }
    store = RecordStore(int(columns_.size()));
    store.Join(std::move(parts));
}

RecordStore::Part SqliteSnapshotReader::readOnCallingThread(int maxRecords) const
{
    QString condition;
    if (maxRecords > 0)
        condition = QStringLiteral(" LIMIT %1").arg(maxRecords);
    SqliteStatement select(db_, selectSql(condition));
    RecordStore::Part part(int(columns_.size()), size_t(fileBytes()));
    const int fieldCount = int(columns_.size());
    std::array<char, 24> digits;
    while (select.Step()) {
        part.BeginRecord(select.Int(0));
        for (int f = 0; f < fieldCount; ++f)
            part.AddValue(select.TextOf(f + 1, digits));
    }
    return part;
}

void SqliteSnapshotReader::readRange(sqlite3 *db, const RowIdRange &range, RecordStore::Part &part) const
{
    SqliteStatement select(db, selectSql(QStringLiteral(" WHERE rowid BETWEEN ?1 AND ?2")));
    select.Bind(1, qint64(range.first));
    select.Bind(2, qint64(range.last));
    const int fieldCount = int(columns_.size());
    std::array<char, 24> digits;
    while (select.Step()) {
        part.BeginRecord(select.Int(0));
        for (int f = 0; f < fieldCount; ++f)
            part.AddValue(select.TextOf(f + 1, digits));
    }
}

// Each thread reads ranges, one after the other, on a read-only connection of its own; a range
// that no helper read (one refused a lock or failed, and stopped) is read on the calling
// connection, in the same held transaction, so the result never depends on how the threads
// fared.
std::vector<RecordStore::Part> SqliteSnapshotReader::readInRanges(const std::vector<RowIdRange> &ranges,
                                                                  int threadCount, qint64 bytes) const
{
    const int fieldCount = int(columns_.size());
    const size_t partBytes = size_t(bytes / qint64(ranges.size())) + (1 << 16);
    const char *file = sqlite3_db_filename(db_, "main");
    std::vector<std::optional<RecordStore::Part>> read(ranges.size());
    std::atomic<size_t> nextRange{0};
    const auto readOnHelper = [&] {
        try {
            OwnConnection helper(file, SqliteOpen::ReadOnly);
            execute(helper.get(), qPrintable(QStringLiteral("PRAGMA cache_size=-%1").arg(kHelperCacheKb)));
            HeldTransaction transaction(helper.get(), "BEGIN");
            for (size_t i; (i = nextRange.fetch_add(1)) < ranges.size();) {
                RecordStore::Part part(fieldCount, partBytes);
                readRange(helper.get(), ranges[i], part);
                part.EndReading();
                read[i].emplace(std::move(part));
            }
        } catch (...) {
            // This helper stops; what it has not read is read below.
        }
    };
    std::vector<std::thread> threads;
    for (int t = 0; t < threadCount; ++t) {
        try {
            threads.emplace_back(readOnHelper);
        } catch (const std::system_error &) {
            break; // no more threads to be had: the calling connection reads the rest
        }
    }
    for (std::thread &thread : threads)
        thread.join();

    std::vector<RecordStore::Part> parts;
    for (size_t i = 0; i < ranges.size(); ++i) {
        if (!read[i]) {
            read[i].emplace(fieldCount, partBytes);
            readRange(db_, ranges[i], *read[i]);
        }
        parts.push_back(std::move(*read[i]));
        read[i].reset();
    }
    return parts;
}

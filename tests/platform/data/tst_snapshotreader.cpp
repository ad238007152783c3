// Reading a table into the snapshot: every record in rowid order whether it is read on one
// thread or on several, in both journal modes, and one committed state of the file while
// another connection keeps writing.

#include "platform/data/snapshot/RecordStore.h"
#include "platform/data/sqlite/SqliteSnapshotReader.h"

#include <QTemporaryDir>
#include <QThread>
#include <QtTest>
#include <atomic>
#include <sched.h>
#include <sqlite3.h>
#include <thread>

namespace {

const QStringList kColumns{QStringLiteral("Key"), QStringLiteral("Автор"), QStringLiteral("Название"),
                           QStringLiteral("Год")};
constexpr int kMarkerEvery = 997; // the writer marks every such record, in every range

class Database {
public:
    Database(const QString &path, int flags = SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE)
    {
        sqlite3_open_v2(QFile::encodeName(path).constData(), &db_, flags | SQLITE_OPEN_NOMUTEX, nullptr);
        sqlite3_busy_timeout(db_, 5000);
    }
    ~Database() { sqlite3_close_v2(db_); }
    sqlite3 *get() const { return db_; }
    int Execute(const QString &sql) const
    {
        return sqlite3_exec(db_, sql.toUtf8().constData(), nullptr, nullptr, nullptr);
    }

private:
    sqlite3 *db_ = nullptr;
};

// A table large enough to be read in ranges: about 110 bytes a record. Rowids have gaps and
// start below zero; some values are missing, empty or integers in a text column.
void fill(const Database &db, int records, const QString &journalMode)
{
    QCOMPARE(db.Execute(QStringLiteral("PRAGMA journal_mode=%1").arg(journalMode)), SQLITE_OK);
    QCOMPARE(db.Execute(QStringLiteral("CREATE TABLE Main (Key INTEGER PRIMARY KEY, \"Автор\" TEXT, "
                                       "\"Название\" TEXT, \"Год\" TEXT)")),
             SQLITE_OK);
    db.Execute(QStringLiteral("BEGIN"));
    sqlite3_stmt *insert = nullptr;
    sqlite3_prepare_v2(db.get(), "INSERT INTO Main VALUES (?,?,?,?)", -1, &insert, nullptr);
    for (int i = 0; i < records; ++i) {
        sqlite3_bind_int64(insert, 1, std::int64_t(i) * 3 - 50);
        const QByteArray author = QStringLiteral("Иванов %1 Сергеевич").arg(i % 5000).toUtf8();
        const QByteArray title =
            QStringLiteral("Название книги номер %1, издание второе, дополненное").arg(i).toUtf8();
        i % 11 == 0 ? sqlite3_bind_null(insert, 2)
                    : sqlite3_bind_text(insert, 2, author.constData(), int(author.size()), SQLITE_TRANSIENT);
        sqlite3_bind_text(insert, 3, title.constData(), i % 7 == 0 ? 0 : int(title.size()), SQLITE_TRANSIENT);
        sqlite3_bind_int(insert, 4, 1950 + i % 70);
        sqlite3_step(insert);
        sqlite3_reset(insert);
    }
    sqlite3_finalize(insert);
    QCOMPARE(db.Execute(QStringLiteral("COMMIT")), SQLITE_OK);
}

// The table as one plain SELECT in rowid order gives it.
std::vector<QStringList> plainRead(sqlite3 *db)
{
    std::vector<QStringList> rows;
    sqlite3_stmt *select = nullptr;
    sqlite3_prepare_v2(db, "SELECT rowid, Key, \"Автор\", \"Название\", \"Год\" FROM Main ORDER BY rowid", -1,
                       &select, nullptr);
    while (sqlite3_step(select) == SQLITE_ROW) {
        QStringList row;
        for (int c = 0; c < 5; ++c)
            row.append(
                sqlite3_column_type(select, c) == SQLITE_NULL
                    ? QStringLiteral("<null>")
                    : QString::fromUtf8(reinterpret_cast<const char *>(sqlite3_column_text(select, c))));
        rows.push_back(row);
    }
    sqlite3_finalize(select);
    return rows;
}

std::vector<QStringList> storeRows(const RecordStore &store)
{
    std::vector<QStringList> rows;
    for (int slot = 0; slot < store.SlotCount(); ++slot) {
        QStringList row{QString::number(store.RowId(slot))};
        for (int f = 0; f < store.FieldCount(); ++f) {
            const auto v = store.Value(slot, f);
            row.append(v ? QString::fromUtf8(*v) : QStringLiteral("<null>"));
        }
        rows.push_back(row);
    }
    return rows;
}

} // namespace

class SnapshotReaderTest : public QObject {
    Q_OBJECT
private slots:
    void everyRecordInRowidOrder_data();
    void everyRecordInRowidOrder();
    void oneCommittedStateWhileAnotherWrites_data();
    void oneCommittedStateWhileAnotherWrites();
};

void SnapshotReaderTest::everyRecordInRowidOrder_data()
{
    QTest::addColumn<int>("records");
    QTest::addColumn<QString>("journalMode");
    QTest::addColumn<bool>("otherWriterHoldsLock");
    QTest::addColumn<int>("maxRecords");
    QTest::addColumn<int>("cores"); // the reading may use; 0 for all the machine has
    QTest::newRow("small, on one thread") << 300 << "delete" << false << 0 << 0;
    QTest::newRow("large, in ranges") << 60000 << "delete" << false << 0 << 0;
    QTest::newRow("large, in ranges, while a writer waits its turn") << 60000 << "delete" << true << 0 << 0;
    QTest::newRow("large WAL file, in ranges") << 60000 << "wal" << false << 0 << 0;
    QTest::newRow("large WAL file, another writer's lock: on one thread") << 60000 << "wal" << true << 0 << 0;
    QTest::newRow("large, at most some records") << 60000 << "delete" << false << 1234 << 0;
    QTest::newRow("larger, on one core: one helper reads every range in turn")
        << 100000 << "delete" << false << 0 << 1;
}

void SnapshotReaderTest::everyRecordInRowidOrder()
{
    QFETCH(int, records);
    QFETCH(QString, journalMode);
    QFETCH(bool, otherWriterHoldsLock);
    QFETCH(int, maxRecords);
    QFETCH(int, cores);
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("db.mdb"));
    Database db(path);
    fill(db, records, journalMode);
    if (records > 1000)
        QVERIFY(QFileInfo(path).size() > SqliteSnapshotReader::kParallelFromBytes);
    std::vector<QStringList> expected = plainRead(db.get());
    if (maxRecords > 0)
        expected.resize(size_t(maxRecords));

    Database other(path);
    if (otherWriterHoldsLock) // a writer in the middle of its transaction
        QCOMPARE(other.Execute(QStringLiteral("BEGIN IMMEDIATE; UPDATE Main SET \"Год\"='x' WHERE rowid=1")),
                 SQLITE_OK);
    cpu_set_t machine;
    QCOMPARE(sched_getaffinity(0, sizeof machine, &machine), 0);
    if (cores > 0) {
        cpu_set_t few;
        CPU_ZERO(&few);
        for (int cpu = 0, chosen = 0; cpu < CPU_SETSIZE && chosen < cores; ++cpu)
            if (CPU_ISSET(cpu, &machine)) {
                CPU_SET(cpu, &few);
                ++chosen;
            }
        QCOMPARE(sched_setaffinity(0, sizeof few, &few), 0);
        QCOMPARE(QThread::idealThreadCount(), cores);
    }
    RecordStore store;
    SqliteSnapshotReader(db.get(), QStringLiteral("Main"), kColumns).Read(store, maxRecords);
    sched_setaffinity(0, sizeof machine, &machine);
    QCOMPARE(store.FieldCount(), 4);
    QCOMPARE(storeRows(store), expected);
    QVERIFY(sqlite3_get_autocommit(db.get())); // the reading left no transaction open
}

void SnapshotReaderTest::oneCommittedStateWhileAnotherWrites_data()
{
    QTest::addColumn<QString>("journalMode");
    QTest::newRow("rollback journal") << "delete";
    QTest::newRow("WAL") << "wal";
}

// Each of the writer's transactions replaces the record at the end of the table by a new one
// and writes its number into a marker record in every range. A snapshot of one committed state
// has the same count of records as every state, and the same number in every marker.
void SnapshotReaderTest::oneCommittedStateWhileAnotherWrites()
{
    QFETCH(QString, journalMode);
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("db.mdb"));
    constexpr int kRecords = 60000;
    Database db(path);
    fill(db, kRecords, journalMode);
    QStringList markerKeys;
    for (int i = 0; i < kRecords; i += kMarkerEvery)
        markerKeys.append(QString::number(std::int64_t(i) * 3 - 50));
    const QString markers = markerKeys.join(u',');
    QCOMPARE(db.Execute(QStringLiteral("UPDATE Main SET \"Год\"='0' WHERE Key IN (%1);"
                                       "INSERT INTO Main (Key) VALUES (1000000)")
                            .arg(markers)),
             SQLITE_OK);

    std::atomic<bool> stop = false;
    std::atomic<int> commits = 0;
    std::thread writer([&] {
        Database own(path);
        own.Execute(QStringLiteral("PRAGMA synchronous=OFF"));
        for (int n = 1; !stop; ++n) {
            const QString transaction =
                QStringLiteral("BEGIN IMMEDIATE;"
                               "INSERT INTO Main (Key, \"Автор\") VALUES (%1, 'Петров');"
                               "DELETE FROM Main WHERE Key = %2;"
                               "UPDATE Main SET \"Год\"='%3' WHERE Key IN (%4);"
                               "COMMIT;")
                    .arg(1000000 + n)
                    .arg(1000000 + n - 1)
                    .arg(n)
                    .arg(markers);
            if (own.Execute(transaction) == SQLITE_OK)
                ++commits;
            else
                own.Execute(QStringLiteral("ROLLBACK"));
        }
    });
    // The writer tries to commit all the time; whether one of its commits falls inside a reading
    // is up to the scheduler, so what is checked is that every reading shows one state and that
    // the writer goes on between readings.
    for (int read = 0; read < 5; ++read) {
        const int before = commits;
        RecordStore store;
        SqliteSnapshotReader(db.get(), QStringLiteral("Main"), kColumns).Read(store, 0);
        QCOMPARE(store.SlotCount(), kRecords + 1);
        QSet<QString> numbers;
        for (int slot = 0; slot < store.SlotCount(); ++slot)
            if (markerKeys.contains(store.Text(slot, 0)))
                numbers.insert(store.Text(slot, 3));
        QCOMPARE(numbers.size(), 1);
        QTRY_VERIFY(commits > before); // the writer goes on between the readings
    }
    stop = true;
    writer.join();
}

QTEST_GUILESS_MAIN(SnapshotReaderTest)
#include "tst_snapshotreader.moc"

// Reading a table on a PostgreSQL server into a snapshot: key order whatever the server's storage
// order, a large table read on several connections at once giving the same records as one, one
// committed state while another program writes, and a server that refuses the extra connections.
// Runs against the server of scripts/start-postgres.sh.

#include "platform/data/postgres/PgConnection.h"
#include "platform/data/postgres/PgSnapshotReader.h"
#include "platform/data/snapshot/RecordStore.h"
#include "tests/support/MissingService.h"
#include "tests/support/TestServer.h"

#include <QtTest>
#include <atomic>
#include <thread>

namespace {

const QStringList kColumns = {"Key",          "УДК", "ББК",   "Автор", "Название",
                              "Издательство", "Год", "Объем", "ISBN"};
constexpr int kKey = 0;
constexpr int kYear = 6;

// `count` records with text of a catalogue's size (about 150 bytes with the row's overhead), in
// one statement.
void fill(const TestServer &server, int count)
{
    server.Execute(
        QStringLiteral("INSERT INTO \"Main\" (\"УДК\", \"ББК\", \"Автор\", \"Название\", \"Издательство\", "
                       "\"Год\", \"Объем\", \"ISBN\") SELECT '821.161.1-31', '84(2Рос=Рус)6', "
                       "'Автор номер ' || g, 'Название книги под номером ' || g || ', том ' || (g % 7), "
                       "'Издательство ' || (g % 50), (1900 + g % 120)::text, (g % 900)::text, "
                       "'978-5-' || lpad(g::text, 7, '0') FROM generate_series(1, %1) g")
            .arg(count));
}

// The table read as `url` names the server; `connections` is set to how many were used.
RecordStore read(const QString &url, int maxRecords = 0, int *connections = nullptr)
{
    PgConnection connection(url, PgSessionLimits{});
    RecordStore store;
    const PgSnapshotReader reader(connection, QStringLiteral("Main"), kColumns, kKey);
    reader.Read(store, maxRecords);
    if (connections)
        *connections = reader.ConnectionsUsed();
    return store;
}

// Every record of the store against the server's own answer in key order.
void compareWithServer(const TestServer &server, const RecordStore &store, int maxRecords = 0)
{
    PgConnection admin(server.AdminUrl(), PgSessionLimits{});
    QStringList names;
    for (const QString &column : kColumns)
        names.append(admin.Identifier(column) + QStringLiteral("::text"));
    const PgResult expected = admin.Execute(
        QStringLiteral("SELECT %1 FROM \"Main\" ORDER BY \"Main\".\"Key\"%2")
            .arg(names.join(u','), maxRecords > 0 ? QStringLiteral(" LIMIT %1").arg(maxRecords) : QString()));
    QCOMPARE(store.SlotCount(), expected.Rows());
    for (int slot = 0; slot < store.SlotCount(); ++slot) {
        if (store.RowId(slot) != expected.Text(slot, kKey).toLongLong())
            QFAIL(qPrintable(QStringLiteral("record %1: key %2 instead of %3")
                                 .arg(slot)
                                 .arg(store.RowId(slot))
                                 .arg(expected.Text(slot, kKey))));
        for (int field = 0; field < int(kColumns.size()); ++field)
            if (store.Value(slot, field) != expected.Value(slot, field))
                QFAIL(qPrintable(
                    QStringLiteral("record %1, field %2: %3 instead of %4")
                        .arg(slot)
                        .arg(kColumns[field], store.Text(slot, field), expected.Text(slot, field))));
    }
}

qint64 tableBytes(const TestServer &server)
{
    PgConnection admin(server.AdminUrl(), PgSessionLimits{});
    return admin.Execute(QStringLiteral("SELECT pg_table_size('\"Main\"')")).Text(0, 0).toLongLong();
}

} // namespace

class PgSnapshotReaderTest : public QObject {
    Q_OBJECT
private slots:
    void initTestCase();
    void readsInKeyOrder_data();
    void readsInKeyOrder();
    void oneStateWhileAnotherWrites();
    void extraConnectionsRefusedReadsOnOne();
    void recordsWithoutAKeyAreRead();
};

void PgSnapshotReaderTest::initTestCase()
{
    if (!TestServer::Available())
        SKIP_WITHOUT_SERVICE(TestServer::MissingText());
}

void PgSnapshotReaderTest::readsInKeyOrder_data()
{
    QTest::addColumn<int>("records");
    QTest::addColumn<int>("maxRecords");
    QTest::addColumn<bool>("socket");
    QTest::addColumn<bool>("severalConnections");
    QTest::newRow("small, on one connection") << 300 << 0 << false << false;
    QTest::newRow("small, the first records only") << 300 << 120 << false << false;
    QTest::newRow("large, on several connections") << 90000 << 0 << false << true;
    QTest::newRow("large, over the server's socket") << 90000 << 0 << true << true;
    QTest::newRow("large, the first records only") << 90000 << 1000 << false << false;
}

// Changed records move to the end of the server's storage, and deleted ones leave gaps in the
// keys: the snapshot still comes in key order, the order the records were entered in.
void PgSnapshotReaderTest::readsInKeyOrder()
{
    QFETCH(int, records);
    QFETCH(int, maxRecords);
    QFETCH(bool, socket);
    QFETCH(bool, severalConnections);
    TestServer server;
    fill(server, records);
    if (records > 1000)
        QVERIFY(tableBytes(server) > 2 * PgSnapshotReader::kParallelFromBytes);
    server.Execute(QStringLiteral("UPDATE \"Main\" SET \"Автор\" = 'Изменён' WHERE \"Key\" IN (1, 2, %1)")
                       .arg(records / 2));
    server.Execute(QStringLiteral("DELETE FROM \"Main\" WHERE \"Key\" BETWEEN %1 AND %2")
                       .arg(records / 3)
                       .arg(records / 3 + records / 10));
    int connections = 0;
    const RecordStore store = read(socket ? server.AdminUrl() : server.Url(), maxRecords, &connections);
    QCOMPARE(connections > 1, severalConnections);
    QCOMPARE(store.Text(0, 3), QStringLiteral("Изменён"));
    compareWithServer(server, store, maxRecords);
}

// Another program changes the first and the last record together, again and again, while the
// table is read: both always come with the same year, since every connection reads the one
// state that the reading began with.
void PgSnapshotReaderTest::oneStateWhileAnotherWrites()
{
    const int records = 90000;
    TestServer server;
    fill(server, records);
    PgConnection writer(server.AdminUrl(), PgSessionLimits{});
    std::atomic<bool> done = false;
    std::atomic<int> commits = 0;
    std::thread writing([&] {
        for (int year = 1; !done; ++year) {
            const QByteArray text = QByteArray::number(year % 10000);
            writer.Execute(
                QStringLiteral("UPDATE \"Main\" SET \"Год\" = $1 WHERE \"Key\" IN (1, %1)").arg(records),
                {QByteArrayView(text)});
            ++commits;
        }
    });
    int readings = 0;
    bool same = true;
    QString seen;
    while (readings < 3 || commits < 100) {
        const RecordStore store = read(server.Url());
        ++readings;
        const QString first = store.Text(0, kYear), last = store.Text(store.SlotCount() - 1, kYear);
        if (first != last) {
            same = false;
            seen = first + QStringLiteral(" and ") + last;
        }
        if (store.SlotCount() != records) {
            same = false;
            seen = QStringLiteral("%1 records").arg(store.SlotCount());
        }
    }
    done = true;
    writing.join();
    QVERIFY2(same, qPrintable(seen));
}

// Connections beyond the first refused by the server: the calling connection reads every
// range itself, and the snapshot is whole and in order.
void PgSnapshotReaderTest::extraConnectionsRefusedReadsOnOne()
{
    TestServer server;
    fill(server, 90000);
    PgConnection connection(server.Url(), PgSessionLimits{});
    server.Execute(QStringLiteral("ALTER DATABASE %1 CONNECTION LIMIT 1").arg(server.Database()));
    RecordStore store;
    const PgSnapshotReader reader(connection, QStringLiteral("Main"), kColumns, kKey);
    reader.Read(store, 0);
    QCOMPARE(reader.ConnectionsUsed(), 1);
    compareWithServer(server, store);
}

// A unique index lets records have no key at all: they are read too, last, as on one connection.
void PgSnapshotReaderTest::recordsWithoutAKeyAreRead()
{
    TestServer server;
    fill(server, 90000);
    server.Execute(
        QStringLiteral("ALTER TABLE \"Main\" DROP CONSTRAINT \"Main_pkey\"; "
                       "ALTER TABLE \"Main\" ALTER \"Key\" DROP IDENTITY, ALTER \"Key\" DROP NOT NULL; "
                       "CREATE UNIQUE INDEX ON \"Main\" (\"Key\"); "
                       "UPDATE \"Main\" SET \"Key\" = NULL WHERE \"Key\" IN (5, 50000)"));
    int connections = 0;
    const RecordStore store = read(server.Url(), 0, &connections);
    QVERIFY(connections > 1);
    QCOMPARE(store.SlotCount(), 90000);
    compareWithServer(server, store);
}

QTEST_GUILESS_MAIN(PgSnapshotReaderTest)
#include "tst_pgsnapshotreader.moc"

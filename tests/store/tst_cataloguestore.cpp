// The catalogue store: which catalogue an argument names, and the parts of one opened store
// (the bulk writer's books, the fuller records) stored together in its one transaction or not at
// all, on a file and on a server alike.

#include "catalogue/store/CatalogueAddress.h"
#include "catalogue/store/CatalogueStore.h"
#include "platform/failure/Exception.h"
#include "tests/support/MissingService.h"
#include "tests/support/TestServer.h"

#include <QtTest>
#include <memory>

class CatalogueStoreTest : public QObject {
    Q_OBJECT
private slots:
    void addressOfWhatWasGiven_data();
    void addressOfWhatWasGiven();
    void serverOptionBecomesAnAddress();
    void partsShareTheTransaction_data();
    void partsShareTheTransaction();
};

void CatalogueStoreTest::addressOfWhatWasGiven_data()
{
    QTest::addColumn<QString>("given");
    QTest::addColumn<bool>("server");
    QTest::newRow("file") << "/home/lib/db.mdb" << false;
    QTest::newRow("relative file") << "db.mdb" << false;
    QTest::newRow("file with =") << "a=b.mdb" << false;
    QTest::newRow("libpq words are a file") << "host=server dbname=catalogue" << false;
    QTest::newRow("file under a folder named like a scheme") << "postgresql:/db.mdb" << false;
    QTest::newRow("postgresql://") << "postgresql://librarian@server/catalogue" << true;
    QTest::newRow("postgres://") << "postgres://server/catalogue?sslmode=verify-full" << true;
}

void CatalogueStoreTest::addressOfWhatWasGiven()
{
    QFETCH(QString, given);
    QFETCH(bool, server);
    const CatalogueAddress address(given);
    QCOMPARE(address.IsServer(), server);
    QCOMPARE(address.Text(), given);
}

// --server takes libpq's words; the address names the same settings and refuses a password.
void CatalogueStoreTest::serverOptionBecomesAnAddress()
{
    const CatalogueAddress address =
        CatalogueAddress::Server(QStringLiteral("host=library-server dbname=catalogue"));
    QVERIFY(address.IsServer());
    QVERIFY(address.ConnectionString().startsWith(QStringLiteral("postgresql://?")));
    QVERIFY(address.ConnectionString().contains(QStringLiteral("host=library-server")));
    QVERIFY(address.ConnectionString().contains(QStringLiteral("dbname=catalogue")));
    QVERIFY_THROWS_EXCEPTION(Exception, CatalogueAddress::Server(QStringLiteral("host=h password=secret")));
}

void CatalogueStoreTest::partsShareTheTransaction_data()
{
    QTest::addColumn<bool>("onServer");
    QTest::newRow("file") << false;
    QTest::newRow("server") << true;
}

// A fuller record written through its own part, inside the bulk writer's transaction, goes with
// the book: dropped together when the writer is dropped, stored together when it commits.
void CatalogueStoreTest::partsShareTheTransaction()
{
    QFETCH(bool, onServer);
    if (onServer && !TestServer::Available())
        SKIP_WITHOUT_SERVICE(TestServer::MissingText());
    TestCatalogue file;
    std::unique_ptr<TestServer> server;
    if (onServer)
        server = std::make_unique<TestServer>();
    else
        file.Create();
    const std::unique_ptr<CatalogueStore> store =
        OpenCatalogueStore(CatalogueAddress(onServer ? server->Address() : file.DatabasePath()));

    BookValuesUtf8 book;
    book[3] = "Евгений Онегин";
    FullerRecord fuller;
    fuller.otherTitle = QStringLiteral("роман в стихах");
    for (bool commit : {false, true}) {
        qint64 key = 0;
        {
            const std::unique_ptr<BulkWriter> writer = store->OpenBulkWriter();
            QCOMPARE(writer->Insert(std::nullopt, book, {}), QString());
            key = writer->LastKey();
            QVERIFY(key > 0);
            store->FullerRecords().Write(key, fuller);
            QCOMPARE(store->FullerRecords().Read(key).otherTitle, fuller.otherTitle);
            if (commit)
                writer->Commit();
        }
        const std::vector<CatalogueBook> stored = store->Books().ReadFrom(key, true);
        QCOMPARE(stored.size(), size_t(commit ? 1 : 0));
        QCOMPARE(store->FullerRecords().Read(key).otherTitle, commit ? fuller.otherTitle : QString());
        if (commit) {
            QCOMPARE(stored.front().fields[3], QStringLiteral("Евгений Онегин"));
            QCOMPARE(stored.front().fuller.otherTitle, fuller.otherTitle);
            QCOMPARE(store->Books().LargestKey(), key);
        }
    }
}

QTEST_GUILESS_MAIN(CatalogueStoreTest)
#include "tst_cataloguestore.moc"

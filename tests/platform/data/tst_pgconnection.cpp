// The owners over libpq that PgConnection gives: a transaction that is never continued on a new
// connection, COPY into and out of a table, rows read one at a time, and a further connection to
// the very server in use. Runs against the server of scripts/start-postgres.sh.

#include "platform/data/postgres/PgConnection.h"
#include "platform/data/postgres/PgCopy.h"
#include "platform/data/postgres/PgRowReader.h"
#include "platform/failure/Exception.h"
#include "tests/support/MissingService.h"
#include "tests/support/TestCatalogue.h"
#include "tests/support/TestServer.h"

#include <QtTest>

namespace {

int count(PgConnection &connection, const QString &table)
{
    return connection.Execute(QStringLiteral("SELECT count(*) FROM %1").arg(table)).Text(0, 0).toInt();
}

// The connection's server process ended by the administrator, as a restart would end it, and gone
// before this returns.
void endServerProcess(const TestServer &server, PgConnection &connection)
{
    server.Execute(
        QStringLiteral("SELECT pg_terminate_backend(%1, 10000)").arg(connection.ServerProcessId()));
}

} // namespace

class PgConnectionTest : public QObject {
    Q_OBJECT
private slots:
    void initTestCase();
    void transactionRolledBackUnlessCommitted();
    void connectionLostInsideATransactionStaysLost();
    void copyInStoresEveryRow();
    void copyInRefusedOrAbandonedStoresNothing_data();
    void copyInRefusedOrAbandonedStoresNothing();
    void copyOutReadsEveryRow();
    void rowReaderReadsOneRowAtATime();
    void rowReaderLeftEarlyLeavesTheConnectionFit();
    void siblingReachesTheServerInUse();
};

void PgConnectionTest::initTestCase()
{
    if (!TestServer::Available())
        SKIP_WITHOUT_SERVICE(TestServer::MissingText());
}

void PgConnectionTest::transactionRolledBackUnlessCommitted()
{
    TestServer server;
    PgConnection connection(server.AdminUrl(), PgSessionLimits{});
    connection.ExecuteScript(QStringLiteral("CREATE TABLE t (v int)"));
    {
        PgTransaction transaction(connection);
        connection.ExecuteScript(QStringLiteral("INSERT INTO t VALUES (1)"));
    }
    QCOMPARE(count(connection, "t"), 0);
    {
        PgTransaction transaction(connection);
        connection.ExecuteScript(QStringLiteral("INSERT INTO t VALUES (2)"));
        transaction.Commit();
    }
    QCOMPARE(count(connection, "t"), 1);
}

// A statement after the transaction's connection was lost must not run on a new connection
// outside the transaction (it would be committed alone); after the transaction the connection
// is made again.
void PgConnectionTest::connectionLostInsideATransactionStaysLost()
{
    TestServer server;
    PgConnection connection(server.AdminUrl(), PgSessionLimits{});
    connection.ExecuteScript(QStringLiteral("CREATE TABLE t (v int)"));
    {
        PgTransaction transaction(connection);
        endServerProcess(server, connection);
        const QString failure =
            FailureOf([&] { connection.ExecuteScript(QStringLiteral("INSERT INTO t VALUES (1)")); });
        QVERIFY2(failure != QStringLiteral("<no failure>"), qPrintable(failure));
        QVERIFY(FailureOf([&] { transaction.Commit(); }) != QStringLiteral("<no failure>"));
    }
    QCOMPARE(count(connection, "t"), 0);
}

void PgConnectionTest::copyInStoresEveryRow()
{
    TestServer server;
    PgConnection connection(server.AdminUrl(), PgSessionLimits{});
    connection.ExecuteScript(QStringLiteral("CREATE TABLE t (v int, s text)"));
    PgCopyIn copy(connection, QStringLiteral("COPY t FROM STDIN"));
    for (int i = 0; i < 1000; ++i)
        copy.Put(QStringLiteral("%1\tстрока %1\n").arg(i).toUtf8());
    copy.Finish();
    QCOMPARE(count(connection, "t"), 1000);
    QCOMPARE(connection.Execute(QStringLiteral("SELECT s FROM t WHERE v = 999")).Text(0, 0),
             QStringLiteral("строка 999"));
}

void PgConnectionTest::copyInRefusedOrAbandonedStoresNothing_data()
{
    QTest::addColumn<QByteArray>("lastRow");
    QTest::addColumn<QString>("told");
    QTest::newRow("a row the server refuses") << QByteArray("x\n") << "invalid input syntax for type integer";
    QTest::newRow("abandoned before its end") << QByteArray() << "";
}

// Refused or abandoned, the copy leaves the table as it was and the connection fit for more.
void PgConnectionTest::copyInRefusedOrAbandonedStoresNothing()
{
    QFETCH(QByteArray, lastRow);
    QFETCH(QString, told);
    TestServer server;
    PgConnection connection(server.AdminUrl(), PgSessionLimits{});
    connection.ExecuteScript(QStringLiteral("CREATE TABLE t (v int)"));
    const QString failure = FailureOf([&] {
        PgCopyIn copy(connection, QStringLiteral("COPY t FROM STDIN"));
        copy.Put("1\n2\n");
        if (lastRow.isEmpty())
            throw Exception(QStringLiteral("left"));
        copy.Put(lastRow);
        copy.Finish();
    });
    QVERIFY2(failure.contains(told.isEmpty() ? QStringLiteral("left") : told), qPrintable(failure));
    QCOMPARE(count(connection, "t"), 0);
}

void PgConnectionTest::copyOutReadsEveryRow()
{
    TestServer server;
    PgConnection connection(server.AdminUrl(), PgSessionLimits{});
    PgCopyOut copy(connection, QStringLiteral("COPY (SELECT g FROM generate_series(1, 5000) g) TO STDOUT"));
    int rows = 0;
    while (const auto row = copy.Next()) {
        ++rows;
        QCOMPARE(QByteArray(row->data(), row->size()), QByteArray::number(rows) + '\n');
    }
    QCOMPARE(rows, 5000);
    QCOMPARE(connection.Execute(QStringLiteral("SELECT 1")).Text(0, 0), QStringLiteral("1"));
}

// Rows come one by one; a failure after some rows is raised when it comes, not before.
void PgConnectionTest::rowReaderReadsOneRowAtATime()
{
    TestServer server;
    PgConnection connection(server.AdminUrl(), PgSessionLimits{});
    PgRowReader rows(connection, QStringLiteral("SELECT 12 / (3 - g) FROM generate_series(1, $1::int) g"),
                     {QByteArrayView("5")});
    QCOMPARE(rows.Next()->Text(0, 0), QStringLiteral("6"));
    QCOMPARE(rows.Next()->Text(0, 0), QStringLiteral("12"));
    QCOMPARE(FailureOf([&] { rows.Next(); }), QStringLiteral("division by zero"));
    QVERIFY(!rows.Next());
}

void PgConnectionTest::rowReaderLeftEarlyLeavesTheConnectionFit()
{
    TestServer server;
    PgConnection connection(server.AdminUrl(), PgSessionLimits{});
    {
        PgRowReader rows(connection, QStringLiteral("SELECT g FROM generate_series(1, 10000000) g"));
        QCOMPARE(rows.Next()->Text(0, 0), QStringLiteral("1"));
    }
    QCOMPARE(connection.Execute(QStringLiteral("SELECT 2")).Text(0, 0), QStringLiteral("2"));
}

// Of several hosts in the string, the further connection goes to the one the first reached.
void PgConnectionTest::siblingReachesTheServerInUse()
{
    TestServer server;
    const TestServerAddress address = TestServerAddress::FromEnvironment();
    PgConnection connection(QStringLiteral("host=127.0.0.1,127.0.0.1 port=1,%1 dbname=%2 user=librarian")
                                .arg(address.port, server.Database()),
                            PgSessionLimits{});
    const auto sibling = connection.Sibling();
    QCOMPARE(sibling->Setting("port"), address.port);
    QCOMPARE(sibling->Setting("host"), QStringLiteral("127.0.0.1"));
    QCOMPARE(sibling->Execute(QStringLiteral("SELECT current_user")).Text(0, 0), QStringLiteral("librarian"));
}

QTEST_GUILESS_MAIN(PgConnectionTest)
#include "tst_pgconnection.moc"

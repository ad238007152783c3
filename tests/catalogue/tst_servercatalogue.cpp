// The catalogue on a PostgreSQL server where it differs from a file: two programs on one
// server, a row lock held by another past the lock timeout, the reader role, and the server's
// own table set-up (sizes, grants). Runs against the server of scripts/start-postgres.sh.

#include "catalogue/CatalogueConfig.h"
#include "catalogue/CatalogueServer.h"
#include "platform/data/Fields.h"
#include "platform/data/TADOTable.h"
#include "platform/data/postgres/PgConnection.h"
#include "platform/failure/Exception.h"
#include "tests/support/CatalogueView.h"
#include "tests/support/SampleBooks.h"
#include "tests/support/TestServer.h"

#include <QTemporaryDir>
#include <QtTest>
#include <future>

namespace {

const std::vector<BookRow> kBooks = TwoBooks();

const QString kReadOnly = QStringLiteral("ADOTable1: Cannot modify a read-only dataset");

void setAuthor(CatalogueView &view, const QString &author)
{
    view.table.FieldByName(QStringLiteral("Автор"))->SetAsString(author);
}

QString author(CatalogueView &view)
{
    return view.table.FieldByName(QStringLiteral("Автор"))->AsString();
}

} // namespace

class ServerCatalogueTest : public QObject {
    Q_OBJECT
private slots:
    void initTestCase();
    void secondStoreOfOneRecordIsRefused_data();
    void secondStoreOfOneRecordIsRefused();
    void newRecordsOfTwoProgramsBothStored();
    void lockHeldPastTheTimeoutRefusesAndKeepsTheEdit_data();
    void lockHeldPastTheTimeoutRefusesAndKeepsTheEdit();
    void readerOpensReadOnly();
    void readerCannotWriteOnTheServer();
    void setUpRefusesASecondTime();
    void librarianCannotSetOrRenumberKeys_data();
    void librarianCannotSetOrRenumberKeys();
    void changeCounterNotesEveryStore();
    void changeNumbersShowInTheOrderDrawn();
    void noWorkstationCanHoldUpTheCounter_data();
    void noWorkstationCanHoldUpTheCounter();
    void ourSessionSettings_data();
    void ourSessionSettings();
    void serverEnforcesTheSizes();
    void changedRecordKeepsItsPlaceAtTheNextOpening();
    void keyThatIsNotUniqueRefusedAtOpening_data();
    void keyThatIsNotUniqueRefusedAtOpening();
    void uniqueIndexOnTheKeyIsEnough();
    void storeTouchingSeveralRecordsIsUndone_data();
    void storeTouchingSeveralRecordsIsUndone();
};

void ServerCatalogueTest::initTestCase()
{
    if (!TestServer::Available())
        SKIP_WITHOUT_SERVICE(TestServer::MissingText());
    TestCatalogue::SetOnServer(true);
}

void ServerCatalogueTest::secondStoreOfOneRecordIsRefused_data()
{
    QTest::addColumn<bool>("deleting");
    QTest::newRow("second program stores") << false;
    QTest::newRow("second program deletes") << true;
}

// Two workstations read the same record; the first store wins and the second is refused
// with the component's text, leaving the first one's work as it was.
void ServerCatalogueTest::secondStoreOfOneRecordIsRefused()
{
    QFETCH(bool, deleting);
    TestCatalogue files;
    files.Create(kBooks);
    CatalogueView desk(files), cataloguer(files);
    desk.table.Edit();
    setAuthor(desk, QStringLiteral("Толстой Лев Николаевич"));
    desk.table.Post();

    cataloguer.table.Edit();
    setAuthor(cataloguer, QStringLiteral("Толстой Л."));
    const QString refusal =
        FailureOf([&] { deleting ? cataloguer.table.Delete() : cataloguer.table.Post(); });
    QVERIFY2(refusal.startsWith(QStringLiteral("Запись изменена или удалена на другом рабочем месте")) &&
                 refusal.contains(deleting ? QStringLiteral("здесь не удалена")
                                           : QStringLiteral("ваша правка не сохранена и осталась в окне")),
             qPrintable(refusal));
    QCOMPARE(cataloguer.table.State(), dsEdit);
    QCOMPARE(author(cataloguer), QStringLiteral("Толстой Л."));
    QCOMPARE(files.Rows().size(), size_t(2));
    QCOMPARE(files.Rows()[0][2], QStringLiteral("Толстой Лев Николаевич"));
}

void ServerCatalogueTest::newRecordsOfTwoProgramsBothStored()
{
    TestCatalogue files;
    files.Create(kBooks);
    CatalogueView desk(files), cataloguer(files);
    for (CatalogueView *view : {&desk, &cataloguer}) {
        view->table.Append();
        setAuthor(*view, view == &desk ? QStringLiteral("Первый") : QStringLiteral("Второй"));
        view->table.Post();
    }
    // The keys come from the server's identity column: one each, never the same.
    QCOMPARE(desk.fields.key->AsString(), QStringLiteral("3"));
    QCOMPARE(cataloguer.fields.key->AsString(), QStringLiteral("4"));
    QCOMPARE(files.Rows()[2][2], QStringLiteral("Первый"));
    QCOMPARE(files.Rows()[3][2], QStringLiteral("Второй"));
}

void ServerCatalogueTest::lockHeldPastTheTimeoutRefusesAndKeepsTheEdit_data()
{
    QTest::addColumn<bool>("deleting");
    QTest::addColumn<QString>("told");
    QTest::newRow("store") << false << "Запись не сохранена: её сейчас сохраняют на другом рабочем месте";
    QTest::newRow("delete") << true << "Запись не удалена: её сейчас сохраняют на другом рабочем месте";
}

void ServerCatalogueTest::lockHeldPastTheTimeoutRefusesAndKeepsTheEdit()
{
    QFETCH(bool, deleting);
    QFETCH(QString, told);
    TestCatalogue files;
    files.Create(kBooks);
    CatalogueView view(files, false);
    view.connection.BusyTimeoutMs = 200;
    view.table.Open();
    view.table.Edit();
    setAuthor(view, QStringLiteral("Мой автор"));

    PgConnection other(files.Server()->AdminUrl(), PgSessionLimits{});
    other.ExecuteScript(QStringLiteral("BEGIN; SELECT * FROM \"Main\" WHERE \"Key\" = 1 FOR UPDATE"));
    // Our words first, saying what became of the record; the server's text for the administrator.
    const QString refusal = FailureOf([&] { deleting ? view.table.Delete() : view.table.Post(); });
    QVERIFY2(refusal.startsWith(told) &&
                 refusal.contains(QStringLiteral("(canceling statement due to lock timeout)")),
             qPrintable(refusal));
    QCOMPARE(view.table.State(), dsEdit);
    QCOMPARE(author(view), QStringLiteral("Мой автор"));
    QCOMPARE(view.table.RecordCount(), 2);
    other.ExecuteScript(QStringLiteral("ROLLBACK"));
    if (deleting) {
        view.table.Delete();
        QCOMPARE(files.Rows().size(), size_t(1));
    } else {
        view.table.Post();
        QCOMPARE(files.Rows()[0][2], QStringLiteral("Мой автор"));
    }
}

void ServerCatalogueTest::readerOpensReadOnly()
{
    TestCatalogue files;
    files.Create(kBooks);
    files.WriteConfig(CatalogueConfigText(files.Server()->Url(kReaderRole)));
    CatalogueView view(files);
    QCOMPARE(view.table.State(), dsBrowse);
    QCOMPARE(view.table.RecordCount(), 2);
    QVERIFY(!view.table.CanModify());
    QCOMPARE(FailureOf([&] { view.table.Edit(); }), kReadOnly);
    QCOMPARE(FailureOf([&] { view.table.Insert(); }), kReadOnly);
    QCOMPARE(FailureOf([&] { view.table.Delete(); }), kReadOnly);
    QCOMPARE(view.table.State(), dsBrowse);
    QCOMPARE(view.table.RecordCount(), 2);
    QCOMPARE(files.Rows().size(), size_t(2));
    view.table.Next();
    QCOMPARE(author(view), QStringLiteral("Пушкин А. С."));
}

// The rights are the server's, not only the program's: the reader's own writes are refused.
void ServerCatalogueTest::readerCannotWriteOnTheServer()
{
    TestServer server(kBooks);
    PgConnection reader(server.Url(kReaderRole), PgSessionLimits{});
    QCOMPARE(FailureOf([&] { reader.ExecuteScript(QStringLiteral("DELETE FROM \"Main\"")); }),
             QStringLiteral("permission denied for table Main"));
    PgConnection librarian(server.Url(kLibrarianRole), PgSessionLimits{});
    QCOMPARE(FailureOf([&] { librarian.ExecuteScript(QStringLiteral("DROP TABLE \"Main\"")); }),
             QStringLiteral("must be owner of table Main"));
    QCOMPARE(server.Rows().size(), size_t(2));
}

void ServerCatalogueTest::setUpRefusesASecondTime()
{
    TestServer server(kBooks);
    PgConnection admin(server.AdminUrl(), PgSessionLimits{});
    const QString refusal = FailureOf([&] { CreateServerCatalogue(admin); });
    QVERIFY2(refusal.contains("already has the table Main"), qPrintable(refusal));
    QCOMPARE(server.Rows().size(), size_t(2));
}

void ServerCatalogueTest::librarianCannotSetOrRenumberKeys_data()
{
    QTest::addColumn<QString>("sql");
    QTest::newRow("a new record with a key of its own")
        << "INSERT INTO \"Main\" (\"Key\", \"Автор\") VALUES (100, 'Свой ключ')";
    QTest::newRow("overriding the numbering")
        << "INSERT INTO \"Main\" (\"Key\") OVERRIDING SYSTEM VALUE VALUES (3)";
    QTest::newRow("renumbering a record") << "UPDATE \"Main\" SET \"Key\" = 50 WHERE \"Key\" = 1";
    QTest::newRow("moving the numbering") << "SELECT setval('\"Main_Key_seq\"', 1000)";
}

// A key set by one workstation would collide with the server's numbering at every other one's
// next new record: the librarian changes the eight values of a book and nothing else.
void ServerCatalogueTest::librarianCannotSetOrRenumberKeys()
{
    QFETCH(QString, sql);
    TestServer server(kBooks);
    PgConnection librarian(server.Url(kLibrarianRole), PgSessionLimits{});
    QVERIFY(FailureOf([&] { librarian.ExecuteScript(sql); }).startsWith("permission denied for"));
    const PgResult stored = librarian.Execute(
        QStringLiteral("INSERT INTO \"Main\" (\"Автор\") VALUES ('Новый') RETURNING \"Key\""));
    QCOMPARE(stored.Text(0, 0), QStringLiteral("3"));
    librarian.ExecuteScript(QStringLiteral("UPDATE \"Main\" SET \"Автор\" = 'Другой' WHERE \"Key\" = 3"));
    QCOMPARE(server.Rows().size(), size_t(3));
}

// Every store, new record and delete of a workstation draws a new number for its key, deleted
// keys included, and a TRUNCATE notes every key it removes; the reader may read the counter.
void ServerCatalogueTest::changeCounterNotesEveryStore()
{
    TestServer server(kBooks);
    PgConnection librarian(server.Url(kLibrarianRole), PgSessionLimits{});
    PgConnection reader(server.Url(kReaderRole), PgSessionLimits{});
    auto counter = [&] {
        const PgResult r = reader.Execute(
            QStringLiteral("SELECT \"Key\", \"Change\" FROM \"MainChanges\" ORDER BY \"Change\""));
        QList<QPair<int, qint64>> rows;
        for (int i = 0; i < r.Rows(); ++i)
            rows.append({r.Text(i, 0).toInt(), r.Text(i, 1).toLongLong()});
        return rows;
    };
    const auto initial = counter();
    QCOMPARE(initial.size(), 2); // the two records the test put in
    librarian.ExecuteScript(QStringLiteral("UPDATE \"Main\" SET \"Автор\" = 'А' WHERE \"Key\" = 1"));
    librarian.ExecuteScript(QStringLiteral("INSERT INTO \"Main\" (\"Автор\") VALUES ('Б')"));
    librarian.ExecuteScript(QStringLiteral("DELETE FROM \"Main\" WHERE \"Key\" = 2"));
    // A statement that changes nothing draws no number.
    librarian.ExecuteScript(QStringLiteral("UPDATE \"Main\" SET \"Автор\" = 'В' WHERE \"Key\" = 99"));
    const auto after = counter();
    QCOMPARE(after.size(), 3);
    QCOMPARE(after[0].first, 1);
    QCOMPARE(after[1].first, 3);
    QCOMPARE(after[2].first, 2);
    QVERIFY(after[0].second > initial.last().second);
    QVERIFY(after[1].second > after[0].second && after[2].second > after[1].second);

    server.Execute(QStringLiteral("TRUNCATE \"Main\""));
    const auto truncated = counter();
    QCOMPARE(truncated.size(), 3);
    QCOMPARE(truncated[0].first, 2);                // deleted before: its number stays
    QVERIFY(truncated[1].second > after[2].second); // both remaining keys noted anew
}

// A store that draws its number while another's is not yet committed waits for it: otherwise a
// program could see the later number first, move past it, and never see the earlier one.
void ServerCatalogueTest::changeNumbersShowInTheOrderDrawn()
{
    TestServer server(kBooks);
    PgConnection first(server.Url(kLibrarianRole), PgSessionLimits{});
    first.ExecuteScript(QStringLiteral("BEGIN; UPDATE \"Main\" SET \"Автор\" = 'Первый' WHERE \"Key\" = 1"));
    PgConnection second(server.Url(kLibrarianRole), PgSessionLimits{});
    const QByteArray pid = QByteArray::number(second.ServerProcessId());
    auto secondStore = std::async(std::launch::async, [&second] {
        second.Execute(QStringLiteral("UPDATE \"Main\" SET \"Автор\" = 'Второй' WHERE \"Key\" = 2"));
    });
    PgConnection watcher(server.AdminUrl(), PgSessionLimits{});
    QTRY_COMPARE(
        watcher
            .Execute(QStringLiteral("SELECT wait_event_type FROM pg_stat_activity WHERE pid = $1::int"),
                     {QByteArrayView(pid)})
            .Text(0, 0),
        QStringLiteral("Lock"));
    first.ExecuteScript(QStringLiteral("COMMIT"));
    secondStore.get();
    const PgResult numbers = watcher.Execute(
        QStringLiteral("SELECT \"Key\" FROM \"MainChanges\" WHERE \"Key\" IN (1, 2) ORDER BY \"Change\""));
    QCOMPARE(numbers.Text(0, 0), QStringLiteral("1"));
    QCOMPARE(numbers.Text(1, 0), QStringLiteral("2"));
}

void ServerCatalogueTest::noWorkstationCanHoldUpTheCounter_data()
{
    QTest::addColumn<QString>("role");
    QTest::addColumn<QString>("hold");
    QTest::addColumn<bool>("refused"); // whether the server refuses the holding itself
    const QString advisory =
        QStringLiteral("SELECT pg_advisory_lock('\"public\".\"MainChanges\"'::regclass::oid::bigint)");
    const QString lockRow = QStringLiteral("BEGIN; SELECT FROM \"MainChangesLock\" FOR UPDATE");
    QTest::newRow("a reader holding the lock") << kReaderRole << advisory << false;
    QTest::newRow("a librarian holding the lock") << kLibrarianRole << advisory << false;
    QTest::newRow("a reader locking the lock row") << kReaderRole << lockRow << true;
    QTest::newRow("a librarian locking the lock row") << kLibrarianRole << lockRow << true;
    QTest::newRow("a librarian locking the lock table")
        << kLibrarianRole << QStringLiteral("BEGIN; LOCK TABLE \"MainChangesLock\"") << true;
    QTest::newRow("a reader locking the counter")
        << kReaderRole << QStringLiteral("BEGIN; LOCK TABLE \"MainChanges\" IN SHARE MODE") << true;
}

// The counter's order is kept by a lock that only the catalogue's owner can take: a session of
// a workstation, whatever it tries to hold, never makes another's store wait.
void ServerCatalogueTest::noWorkstationCanHoldUpTheCounter()
{
    QFETCH(QString, role);
    QFETCH(QString, hold);
    QFETCH(bool, refused);
    TestServer server(kBooks);
    PgConnection holder(server.Url(role), PgSessionLimits{});
    const QString failure = FailureOf([&] { holder.ExecuteScript(hold); });
    QVERIFY2(refused == failure.startsWith(QLatin1String("permission denied")), qPrintable(failure));
    PgConnection store(server.Url(kLibrarianRole), PgSessionLimits{5, 10000, 300, 2000});
    QCOMPARE(FailureOf([&] {
                 store.Execute(QStringLiteral("UPDATE \"Main\" SET \"Автор\" = 'Свой' WHERE \"Key\" = 1"));
                 store.Execute(QStringLiteral("INSERT INTO \"Main\" (\"Автор\") VALUES ('Новый')"));
             }),
             QStringLiteral("<no failure>"));
    PgConnection watcher(server.AdminUrl(), PgSessionLimits{});
    QCOMPARE(watcher.Execute(QStringLiteral("SELECT count(*) FROM \"MainChanges\"")).Text(0, 0),
             QStringLiteral("3"));
}

void ServerCatalogueTest::serverEnforcesTheSizes()
{
    TestServer server;
    PgConnection librarian(server.Url(kLibrarianRole), PgSessionLimits{});
    const QByteArray year = "199999";
    const QString refusal = FailureOf([&] {
        librarian.Execute(QStringLiteral("INSERT INTO \"Main\" (\"Год\") VALUES ($1)"),
                          {QByteArrayView(year)});
    });
    QCOMPARE(refusal, QStringLiteral("value too long for type character varying(5)"));
    QVERIFY(server.Rows().empty());
}

void ServerCatalogueTest::ourSessionSettings_data()
{
    QTest::addColumn<QString>("extra");
    QTest::addColumn<QByteArray>("environment"); // NAME=VALUE set for the connection, or empty
    QTest::addColumn<QString>("sslmode");
    QTest::addColumn<QString>("connectTimeout");
    QTest::newRow("nothing given") << "" << QByteArray() << "prefer"
                                   << "5";
    QTest::newRow("the string's own settings win")
        << " sslmode=disable connect_timeout=2" << QByteArray() << "disable"
        << "2";
    QTest::newRow("PGSSLMODE") << "" << QByteArray("PGSSLMODE=disable") << "disable"
                               << "5";
    QTest::newRow("a service named by PGSERVICE") << "" << QByteArray("PGSERVICE=plain") << "disable"
                                                  << "5";
    QTest::newRow("a service named in the string") << " service=plain" << QByteArray() << "disable"
                                                   << "5";
}

// TLS when the server offers it unless the string, the environment or a service says otherwise;
// every wait bounded by us.
void ServerCatalogueTest::ourSessionSettings()
{
    QFETCH(QString, extra);
    QFETCH(QByteArray, environment);
    QFETCH(QString, sslmode);
    QFETCH(QString, connectTimeout);
    TestServer server;
    QTemporaryDir services;
    const QString serviceFile = services.filePath(QStringLiteral("pg_service.conf"));
    QFile file(serviceFile);
    QVERIFY(file.open(QIODevice::WriteOnly) && file.write("[plain]\nsslmode=disable\n") > 0);
    file.close();
    const QByteArray name = environment.left(std::max<qsizetype>(0, environment.indexOf('=')));
    qputenv("PGSERVICEFILE", serviceFile.toLocal8Bit());
    if (!name.isEmpty())
        qputenv(name.constData(), environment.mid(name.size() + 1));
    const auto restore = qScopeGuard([&] {
        qunsetenv("PGSERVICEFILE");
        if (!name.isEmpty())
            qunsetenv(name.constData());
    });
    PgConnection connection(server.Url() + extra, PgSessionLimits{5, 7000, 3000});
    QCOMPARE(connection.Setting("sslmode"), sslmode);
    QCOMPARE(connection.Setting("connect_timeout"), connectTimeout);
    QCOMPARE(connection.Execute("SHOW statement_timeout").Text(0, 0), QStringLiteral("7s"));
    QCOMPARE(connection.Execute("SHOW lock_timeout").Text(0, 0), QStringLiteral("3s"));
    QCOMPARE(connection.Execute("SHOW client_encoding").Text(0, 0), QStringLiteral("UTF8"));
}

namespace {

// Takes the server's primary key off the catalogue's table, as a Main made by hand would lack it.
void dropPrimaryKey(const TestServer &server)
{
    server.Execute(QStringLiteral("ALTER TABLE \"Main\" DROP CONSTRAINT \"Main_pkey\""));
}

} // namespace

// The server stores a changed row anew at the end of its table; the records still open in the
// order they were entered, as from a file.
void ServerCatalogueTest::changedRecordKeepsItsPlaceAtTheNextOpening()
{
    TestCatalogue files;
    files.Create(kBooks);
    {
        CatalogueView view(files);
        view.table.Edit();
        setAuthor(view, QStringLiteral("Толстой Лев"));
        view.table.Post();
    }
    CatalogueView again(files);
    QCOMPARE(author(again), QStringLiteral("Толстой Лев"));
    again.table.Next();
    QCOMPARE(author(again), QStringLiteral("Пушкин А. С."));
}

void ServerCatalogueTest::keyThatIsNotUniqueRefusedAtOpening_data()
{
    QTest::addColumn<QString>("index");
    QTest::newRow("no index at all") << QString();
    QTest::newRow("an index that allows repeats") << "CREATE INDEX ON \"Main\" (\"Key\")";
    QTest::newRow("unique on part of the table only")
        << "CREATE UNIQUE INDEX ON \"Main\" (\"Key\") WHERE \"Key\" > 100";
    QTest::newRow("unique together with another column")
        << "CREATE UNIQUE INDEX ON \"Main\" (\"Key\", \"Автор\")";
}

// A table whose key is not declared unique is refused at opening with our text, and its
// records are left as they were: with two records of one key, a store would change both.
void ServerCatalogueTest::keyThatIsNotUniqueRefusedAtOpening()
{
    QFETCH(QString, index);
    TestCatalogue files;
    files.Create(kBooks);
    dropPrimaryKey(*files.Server());
    files.Server()->Execute(QStringLiteral("UPDATE \"Main\" SET \"Key\" = 1"));
    if (!index.isEmpty())
        files.Server()->Execute(index);
    CatalogueView view(files, false);
    const QString refusal = FailureOf([&] { view.table.Open(); });
    QVERIFY2(refusal.contains(QStringLiteral("поле Key в ней не объявлено ключом")) &&
                 refusal.contains(QStringLiteral("ADD PRIMARY KEY (\"Key\")")),
             qPrintable(refusal));
    QCOMPARE(view.table.State(), dsInactive);
    QCOMPARE(files.Rows().size(), size_t(2));
    QCOMPARE(files.Rows()[0][2], kBooks[0][2]);
    QCOMPARE(files.Rows()[1][2], kBooks[1][2]);
}

void ServerCatalogueTest::uniqueIndexOnTheKeyIsEnough()
{
    TestCatalogue files;
    files.Create(kBooks);
    dropPrimaryKey(*files.Server());
    files.Server()->Execute(QStringLiteral("CREATE UNIQUE INDEX ON \"Main\" (\"Key\") INCLUDE (\"Автор\")"));
    CatalogueView view(files);
    QCOMPARE(view.table.State(), dsBrowse);
    view.table.Edit();
    setAuthor(view, QStringLiteral("Толстой Лев"));
    view.table.Post();
    QCOMPARE(files.Rows()[0][2], QStringLiteral("Толстой Лев"));
}

void ServerCatalogueTest::storeTouchingSeveralRecordsIsUndone_data()
{
    QTest::addColumn<bool>("deleting");
    QTest::newRow("store") << false;
    QTest::newRow("delete") << true;
}

// The key's uniqueness taken away while the program has the table open, and a second record
// given the same key with the same values: the store or delete would touch both, so it is
// undone, and neither record changes.
void ServerCatalogueTest::storeTouchingSeveralRecordsIsUndone()
{
    QFETCH(bool, deleting);
    TestCatalogue files;
    files.Create(kBooks);
    CatalogueView view(files);
    dropPrimaryKey(*files.Server());
    files.Server()->Execute(QStringLiteral("INSERT INTO \"Main\" SELECT * FROM \"Main\" WHERE \"Key\" = 1"));
    view.table.Edit();
    setAuthor(view, QStringLiteral("Толстой Лев"));
    const QString refusal = FailureOf([&] { deleting ? view.table.Delete() : view.table.Post(); });
    QVERIFY2(refusal.contains(QStringLiteral("несколько записей с ключом 1")) &&
                 refusal.contains(QStringLiteral("ни одна из них не изменена")),
             qPrintable(refusal));
    QCOMPARE(view.table.State(), dsEdit);
    QCOMPARE(author(view), QStringLiteral("Толстой Лев"));
    const std::vector<BookRow> rows = files.Rows();
    QCOMPARE(rows.size(), size_t(3));
    for (const BookRow &row : rows)
        QVERIFY2(row[2] != QStringLiteral("Толстой Лев"), qPrintable(row.join('|')));
}

QTEST_GUILESS_MAIN(ServerCatalogueTest)
#include "tst_servercatalogue.moc"

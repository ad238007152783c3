// The companion tool's commands for a catalogue on a PostgreSQL server, run as the administrator
// and the librarian run them: server-init, copy both ways, connect, and the file commands with a
// server in place of the file. Runs against the server of scripts/start-postgres.sh.

#include "catalogue/CatalogueConfig.h"
#include "catalogue/description/FullerRecordSchema.h"
#include "platform/data/postgres/PgConnection.h"
#include "tests/support/MissingService.h"
#include "tests/support/TestPeers.h"
#include "tests/support/TestServer.h"

#include "tests/support/ToolRun.h"

#include <QDir>
#include <QProcess>

#include <QtTest>

namespace {

ToolRun runTool(const QStringList &arguments)
{
    return RunProgram(QStringLiteral(TOOL_PATH), arguments);
}

// Values that COPY's text form must escape, beside plain Cyrillic ones.
const std::vector<BookRow> kAwkwardBooks = {
    {"821.161.1", "84(2)", "Толстой Л. Н.", "Война\tи мир", "Эксмо", "2003", "100", ""},
    {"", "", "O'Henry \\ Генри", "Дары\nволхвов", "\"АСТ\"", "", "", "5-17-001"},
};

void writeFile(const QString &path, const QByteArray &bytes)
{
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly) || file.write(bytes) != bytes.size())
        qFatal("cannot write %s", qPrintable(path));
}

} // namespace

Q_DECLARE_METATYPE(LocaleSettings)

class ServerToolTest : public QObject {
    Q_OBJECT
private slots:
    void initTestCase();
    void serverInitMakesTableAndRolesOnce();
    void copyToTheServerAndBack();
    void copyRefusesWhatWouldBeOverwritten();
    void copyCarriesTheFullerRecord();
    void fileCommandsTakeAServer();
    void everyImportWritesToTheServer_data();
    void everyImportWritesToTheServer();
    void importToTheServerKeepsItsRules();
    void exportMarcFromTheServer();
    void fetchAddsToTheServer();
    void copyIntoAnEmptyServerOnlyOnce();
    void serverTextsSayWhatToDo_data();
    void serverTextsSayWhatToDo();
    void connectChecksAndWritesTheSettings();
    void serverUpgradeBringsAnOldCatalogueUpToDate();
    void connectRefusesWithoutWriting_data();
    void connectRefusesWithoutWriting();
};

void ServerToolTest::initTestCase()
{
    if (!TestServer::Available())
        SKIP_WITHOUT_SERVICE(TestServer::MissingText());
}

void ServerToolTest::serverInitMakesTableAndRolesOnce()
{
    TestServer server({}, TestServerAddress::FromEnvironment(), false);
    const ToolRun made = runTool({"server-init", server.AdminUrl()});
    QCOMPARE(made.code, 0);
    QVERIFY2(made.out.contains("Made the table Main and the roles librarian and reader"),
             qPrintable(made.out));

    PgConnection librarian(server.Url("librarian"), PgSessionLimits{});
    const PgResult key =
        librarian.Execute("INSERT INTO \"Main\" (\"Автор\") VALUES ('Толстой') RETURNING \"Key\"");
    QCOMPARE(key.Text(0, 0), QStringLiteral("1"));
    PgConnection reader(server.Url("reader"), PgSessionLimits{});
    QCOMPARE(reader.Execute("SELECT \"Автор\" FROM \"Main\"").Text(0, 0), QStringLiteral("Толстой"));

    const ToolRun again = runTool({"server-init", server.AdminUrl()});
    QCOMPARE(again.code, 1);
    QVERIFY2(again.err.contains("already has the table Main; nothing was changed"), qPrintable(again.err));
    const ToolRun russian =
        RunProgram(QStringLiteral(TOOL_PATH), {"server-init", server.AdminUrl()}, kRussianLocale);
    QCOMPARE(russian.code, 1);
    QVERIFY2(russian.err.contains("в базе данных " + server.Database() +
                                  " уже есть таблица Main; ничего не изменено"),
             qPrintable(russian.err));
    QCOMPARE(server.Rows().size(), size_t(1));
}

void ServerToolTest::copyToTheServerAndBack()
{
    TestCatalogue files;
    files.Create(kAwkwardBooks);
    TestServer server;
    const ToolRun up = runTool({"copy", files.DatabasePath(), server.Address()});
    QCOMPARE(up.code, 0);
    QVERIFY2(up.out.startsWith("Copied 2 records to "), qPrintable(up.out));
    QCOMPARE(server.Rows(), files.Rows());
    // The server numbered the records and goes on after them.
    PgConnection librarian(server.Url(), PgSessionLimits{});
    QCOMPARE(librarian.Execute("INSERT INTO \"Main\" DEFAULT VALUES RETURNING \"Key\"").Text(0, 0),
             QStringLiteral("3"));
    librarian.ExecuteScript("DELETE FROM \"Main\" WHERE \"Key\" = 3");

    const QString back = QDir(files.Directory()).filePath("back.mdb");
    const ToolRun down = runTool({"copy", "--server", server.Url(), back});
    QCOMPARE(down.code, 0);
    QVERIFY2(down.out.startsWith("Copied 2 records to "), qPrintable(down.out));
    TestCatalogue copy;
    QVERIFY(QFile::copy(back, copy.DatabasePath()));
    QCOMPARE(copy.Rows(), files.Rows());
}

// The fuller records go with their books: to the server under the keys it gives the books
// (the file's second book was deleted, so its keys have a gap), and back under the same keys;
// values with a tab, a line break and a backslash come through COPY unchanged.
void ServerToolTest::copyCarriesTheFullerRecord()
{
    TestCatalogue files;
    files.Create({{"", "", "Пушкин А. С.", "Евгений Онегин", "", "", "", ""},
                  {"", "", "", "Удалённая", "", "", "", ""},
                  {"", "", "", "Без сведений", "", "", "", ""},
                  {"", "", "Гомер", "Илиада", "", "", "", ""}});
    files.Execute(FileDetailsDdl());
    files.Execute("DELETE FROM Main WHERE Key = 2");
    files.Execute("INSERT INTO Details (Key, \"Сведения\", \"Место\", \"Знак\") VALUES "
                  "(1, 'роман в стихах', 'Москва ; Ленинград', 'П91'), "
                  "(4, 'песнь' || char(9) || 'первая' || char(10) || 'и вторая \\ конец', NULL, 'Г64')");
    TestServer server;
    const ToolRun up = runTool({"copy", files.DatabasePath(), server.Address()});
    QCOMPARE(up.code, 0);
    const auto serverDetails = [&server] {
        PgConnection admin(server.AdminUrl(), PgSessionLimits{});
        const PgResult rows = admin.Execute("SELECT \"Key\", \"Сведения\", \"Место\", \"Знак\", \"Издание\" "
                                            "FROM \"Details\" ORDER BY \"Key\"");
        QStringList found;
        for (int r = 0; r < rows.Rows(); ++r)
            found.append(QStringList{rows.Text(r, 0), rows.Text(r, 1), rows.Text(r, 2), rows.Text(r, 3),
                                     rows.Value(r, 4) ? "?" : "<null>"}
                             .join(u'|'));
        return found;
    };
    const QStringList expected{QStringLiteral("1|роман в стихах|Москва ; Ленинград|П91|<null>"),
                               QStringLiteral("3|песнь\tпервая\nи вторая \\ конец||Г64|<null>")};
    QCOMPARE(serverDetails(), expected);

    const QString back = QDir(files.Directory()).filePath("back.mdb");
    const ToolRun down = runTool({"copy", "--server", server.Url(), back});
    QCOMPARE(down.code, 0);
    TestCatalogue copy;
    QVERIFY(QFile::copy(back, copy.DatabasePath()));
    const std::vector<QStringList> rows = copy.DetailsRows();
    QCOMPARE(rows.size(), size_t(2));
    QCOMPARE(rows[0].join(u'|'),
             QStringLiteral("1|роман в стихах|<null>|<null>|Москва ; Ленинград|<null>|<null>|П91"));
    QCOMPARE(rows[1].join(u'|'),
             QStringLiteral("3|песнь\tпервая\nи вторая \\ конец|<null>|<null>|<null>|<null>|<null>|Г64"));
}

void ServerToolTest::copyRefusesWhatWouldBeOverwritten()
{
    TestCatalogue files;
    files.Create(kAwkwardBooks);
    TestServer server({{"", "", "Уже здесь", "", "", "", "", ""}});
    const ToolRun up = runTool({"copy", files.DatabasePath(), server.Address()});
    QCOMPARE(up.code, 1);
    QVERIFY2(up.err.contains("already holds records; nothing was copied"), qPrintable(up.err));
    QCOMPARE(server.Rows().size(), size_t(1));

    const QByteArray before = FileBytes(files.DatabasePath());
    const ToolRun down = runTool({"copy", server.Address(), files.DatabasePath()});
    QCOMPARE(down.code, 1);
    QCOMPARE(FileBytes(files.DatabasePath()), before);

    TestServer bare({}, TestServerAddress::FromEnvironment(), false);
    const ToolRun noTable = runTool({"copy", files.DatabasePath(), "--server", bare.AdminUrl()});
    QCOMPARE(noTable.code, 1);
    QVERIFY2(noTable.err.contains("has no table Main: run server-init first"), qPrintable(noTable.err));
}

void ServerToolTest::fileCommandsTakeAServer()
{
    TestServer server(kAwkwardBooks);
    TestCatalogue files;
    const QString csv = QDir(files.Directory()).filePath("new.csv");
    writeFile(csv, "Автор,Название\nПушкин А. С.,Евгений Онегин\n");
    const ToolRun imported = runTool({"import-csv", server.Address(), csv});
    QCOMPARE(imported.code, 0);
    QCOMPARE(imported.out.trimmed(), "Imported 1 records into " + server.Address());
    QCOMPARE(server.Rows().size(), size_t(3));
    QCOMPARE(server.Rows()[2][2], QStringLiteral("Пушкин А. С."));

    const QString exported = QDir(files.Directory()).filePath("out.csv");
    const ToolRun written = runTool({"export-csv", server.Address(), exported});
    QCOMPARE(written.code, 0);
    QVERIFY(FileBytes(exported).contains("Пушкин А. С.,Евгений Онегин"));

    // The findings name the records by author and title, the first record deleted before.
    server.Execute("DELETE FROM \"Main\" WHERE \"Key\" = 1");
    const ToolRun checked = runTool({"check", server.Address("reader")});
    QCOMPARE(checked.code, 1);
    QCOMPARE(checked.out.trimmed(),
             "O'Henry \\ Генри, \"Дары волхвов\": ISBN 5-17-001 is not a 10- or 13-digit "
             "ISBN\n" +
                 server.Address("reader") + ": 1 problems found");
    QVERIFY(!checked.out.contains(".mdb"));
}

// The commands that add records write to the server directly, in one transaction, under the
// rules of a file: import-mdb and import-marc too, with the server named by its address or by
// --server and its libpq words.
void ServerToolTest::everyImportWritesToTheServer_data()
{
    QTest::addColumn<QStringList>("command");
    QTest::addColumn<int>("added");
    const QString marc = QStringLiteral(MARC_DATA_DIR "/marcrecord_rusmarc_1.iso");
    const QString access = QStringLiteral(CATALOGUE_DATA_DIR "/jet3-cp1251.mdb");
    QTest::newRow("import-marc") << QStringList{"import-marc", "ADDRESS", marc} << 1;
    QTest::newRow("import-marc, --server") << QStringList{"import-marc", marc, "--server", "WORDS"} << 1;
    QTest::newRow("import-mdb") << QStringList{"import-mdb", "ADDRESS", access,       "--table", "Table1",
                                               "--map",      "Автор=A", "--encoding", "cp1251"}
                                << 2;
    QTest::newRow("import-mdb, --server")
        << QStringList{"import-mdb", "--server", "WORDS",   access,       "--table",
                       "Table1",     "--map",    "Автор=A", "--encoding", "cp1251"}
        << 2;
}

void ServerToolTest::everyImportWritesToTheServer()
{
    QFETCH(QStringList, command);
    QFETCH(int, added);
    TestServer server(kAwkwardBooks);
    command.replaceInStrings(QStringLiteral("ADDRESS"), server.Address());
    command.replaceInStrings(QStringLiteral("WORDS"), server.Url());
    TestCatalogue workDir;
    const ToolRun run = RunProgram(QStringLiteral(TOOL_PATH), command, kEnglishLocale, workDir.Directory());
    QVERIFY2(run.code == 0, qPrintable(run.err));
    QVERIFY2(run.out.startsWith(QStringLiteral("Imported %1 records into postgres").arg(added)),
             qPrintable(run.out));
    QCOMPARE(server.Rows().size(), kAwkwardBooks.size() + size_t(added));
    // Nothing was made in the folder the tool ran in: no staged copy, no file named like the server.
    QVERIFY(QDir(workDir.Directory()).isEmpty());
}

// A second import of the same books leaves them out, found by their ISBNs on the server; the
// reader's role may not add at all, and says so.
void ServerToolTest::importToTheServerKeepsItsRules()
{
    TestServer server;
    TestCatalogue files;
    const QString csv = QDir(files.Directory()).filePath("books.csv");
    writeFile(csv, "Автор,Название,ISBN\nТолстой,Война и мир,5-17-001234-9\n");
    QCOMPARE(runTool({"import-csv", server.Address(), csv}).code, 0);
    // The same book as ISBN-13, and one new book.
    writeFile(
        csv,
        "Автор,Название,ISBN\nТолстой,Война и мир,978-5-17-001234-3\nЧехов,Рассказы,978-5-17-099999-6\n");
    const ToolRun again = runTool({"import-csv", server.Address(), csv});
    QCOMPARE(again.code, 0);
    QCOMPARE(again.out.trimmed(),
             "Imported 1 records into " + server.Address() + " (1 already there, left out)");
    QVERIFY2(
        again.err.contains("line 2: ISBN 978-5-17-001234-3 is already in the catalogue; record left out"),
        qPrintable(again.err));
    QCOMPARE(server.Rows().size(), size_t(2));

    const ToolRun reader = runTool({"import-csv", server.Address("reader"), csv, "--allow-duplicates"});
    QCOMPARE(reader.code, 1);
    QVERIFY2(reader.err.contains("the role reader may not add records to the catalogue of the database " +
                                 server.Database()),
             qPrintable(reader.err));
    QCOMPARE(server.Rows().size(), size_t(2));
}

// export-marc reads the server's records as they stand in one moment.
void ServerToolTest::exportMarcFromTheServer()
{
    TestServer server(kAwkwardBooks);
    TestCatalogue files;
    const QString marc = QDir(files.Directory()).filePath("union.xml");
    const ToolRun run = runTool({"export-marc", server.Address("reader"), marc, "--xml"});
    QCOMPARE(run.code, 0);
    QCOMPARE(run.out, "Exported 2 records to " + marc + "\n");
    QVERIFY(FileBytes(marc).contains("Толстой"));
    files.Create();
    QCOMPARE(runTool({"import-marc", files.DatabasePath(), marc}).code, 0);
    QCOMPARE(files.Rows().size(), size_t(2));
}

// A book found by fetch goes straight onto the server; the next fetch finds it there.
void ServerToolTest::fetchAddsToTheServer()
{
    const QString zebra = ZebraAddress();
    if (zebra.isEmpty())
        SKIP_WITHOUT_SERVICE("no Zebra server: run scripts/start-zebra.sh (scripts/test.sh does) or set "
                             "TOMARIY_ZEBRA=HOST:PORT");
    TestServer server;
    const QStringList fetch = {"fetch",           server.Address(), "--server",
                               zebra + "/marc21", "--isbn",         "9785930933420"};
    const ToolRun first = runTool(fetch);
    QVERIFY2(first.code == 0, qPrintable(first.out + first.err));
    QVERIFY2(first.out.startsWith("9785930933420: added from "), qPrintable(first.out));
    QCOMPARE(server.Rows().size(), size_t(1));
    const ToolRun second = runTool(fetch);
    QVERIFY2(second.out.startsWith("9785930933420: already in the catalogue"), qPrintable(second.out));
    QCOMPARE(server.Rows().size(), size_t(1));
}

// Two copies into one empty catalogue: the second waits for the first's lock and then finds
// records there. A workstation's store not yet committed stands in for the first copy, so the
// order is certain.
void ServerToolTest::copyIntoAnEmptyServerOnlyOnce()
{
    TestServer server;
    TestCatalogue files;
    files.Create(kAwkwardBooks);
    PgConnection other(server.Url(), PgSessionLimits{});
    other.ExecuteScript("BEGIN; INSERT INTO \"Main\" (\"Автор\") VALUES ('Другое место')");

    QProcess copy;
    copy.start(QStringLiteral(TOOL_PATH), {"copy", files.DatabasePath(), server.Address()});
    QVERIFY(copy.waitForStarted());
    PgConnection watch(server.AdminUrl(), PgSessionLimits{});
    QDeadlineTimer deadline(8000);
    while (watch.Execute("SELECT count(*) FROM pg_locks WHERE NOT granted").Text(0, 0) == u"0") {
        QVERIFY2(!deadline.hasExpired() && copy.state() == QProcess::Running,
                 copy.readAllStandardError().constData());
        QTest::qWait(20);
    }
    other.ExecuteScript("COMMIT");
    QVERIFY(copy.waitForFinished(20000));
    QCOMPARE(copy.exitCode(), 1);
    QVERIFY2(copy.readAllStandardError().contains("already holds records; nothing was copied"), "");
    QCOMPARE(server.Rows().size(), size_t(1));
}

// libpq's "no password supplied" says where the password belongs; the texts of the server and
// of libpq come in Russian under a Russian locale.
void ServerToolTest::serverTextsSayWhatToDo_data()
{
    QTest::addColumn<QString>("server");
    QTest::addColumn<LocaleSettings>("settings");
    QTest::addColumn<QStringList>("told");
    const LocaleSettings noPasswords = {{"LC_ALL", "C.UTF-8"}, {"PGPASSFILE", "/nonexistent"}};
    const LocaleSettings noPasswordsRussian = {{"LC_ALL", "ru_RU.UTF-8"}, {"PGPASSFILE", "/nonexistent"}};
    QTest::newRow("no password") << "ADDRESS" << noPasswords
                                 << QStringList{"fe_sendauth: no password supplied", "~/.pgpass",
                                                "host:port:database:user:password", "chmod 0600 ~/.pgpass"};
    QTest::newRow("no password, Russian")
        << "ADDRESS" << noPasswordsRussian
        << QStringList{"пароль не передан (fe_sendauth)", "запишите его в ~/.pgpass", "chmod 0600 ~/.pgpass"};
    // The TLS mode of the environment holds: the test server offers none.
    QTest::newRow("PGSSLMODE=verify-full")
        << "ADDRESS" << LocaleSettings{{"LC_ALL", "C.UTF-8"}, {"PGSSLMODE", "verify-full"}}
        << QStringList{"server does not support SSL, but SSL was required"};
    QTest::newRow("refused, Russian") << "postgresql://librarian@127.0.0.1:1/catalogue" << kRussianLocale
                                      << QStringList{"не удалось подключиться к серверу «127.0.0.1», порт 1: "
                                                     "соединение отвергнуто"};
    QTest::newRow("no such database, Russian")
        << "postgresql://librarian@127.0.0.1:PORT/nothing_here" << kRussianLocale
        << QStringList{"базы данных «nothing_here» на сервере нет"};
}

void ServerToolTest::serverTextsSayWhatToDo()
{
    QFETCH(QString, server);
    QFETCH(LocaleSettings, settings);
    QFETCH(QStringList, told);
    TestServer catalogue;
    server.replace(QStringLiteral("ADDRESS"), catalogue.Address());
    server.replace(QStringLiteral("PORT"), TestServerAddress::FromEnvironment().port);
    TestCatalogue files;
    const QString csv = QDir(files.Directory()).filePath("books.csv");
    writeFile(csv, "Автор\nТолстой\n");
    const ToolRun run = RunProgram(QStringLiteral(TOOL_PATH), {"import-csv", server, csv}, settings);
    QCOMPARE(run.code, 1);
    for (const QString &text : told)
        QVERIFY2(run.err.contains(text), qPrintable(run.err));
    QVERIFY(catalogue.Rows().empty());
}

void ServerToolTest::connectChecksAndWritesTheSettings()
{
    TestServer server(kAwkwardBooks);
    TestCatalogue program;
    const ToolRun reader = runTool({"connect", server.Url("reader"), program.Directory()});
    QCOMPARE(reader.code, 0);
    QVERIFY2(reader.out.contains("as reader, read-only"), qPrintable(reader.out));
    const QString config = QDir(program.Directory()).filePath(kCatalogueConfigFile);
    QCOMPARE(FileBytes(config), CatalogueConfigText(server.Url("reader")));
    QCOMPARE(ReadCatalogueServer(program.Directory()), server.Url("reader"));

    const ToolRun librarian = runTool({"connect", server.Url("librarian"), program.Directory()});
    QCOMPARE(librarian.code, 0);
    QVERIFY2(librarian.out.contains("as librarian, read-write"), qPrintable(librarian.out));
    QCOMPARE(ReadCatalogueServer(program.Directory()), server.Url("librarian"));
}

void ServerToolTest::connectRefusesWithoutWriting_data()
{
    QTest::addColumn<QString>("server");
    QTest::addColumn<QString>("told");
    QTest::newRow("password in the URI") << "postgresql://librarian:secret@127.0.0.1/db"
                                         << "holds a password";
    QTest::newRow("password in a dbname that is a URI")
        << "dbname='postgresql://librarian:secret@127.0.0.1:1/db'"
        << "holds a password";
    QTest::newRow("password in a dbname of words") << "host=127.0.0.1 dbname='port=1 password=secret'"
                                                   << "holds a password";
    QTest::newRow("server unreachable") << "host=127.0.0.1 port=1 dbname=x"
                                        << "Connection refused";
    QTest::newRow("no catalogue table") << ""
                                        << "relation \"Main\" does not exist";
}

void ServerToolTest::connectRefusesWithoutWriting()
{
    QFETCH(QString, server);
    QFETCH(QString, told);
    TestServer bare({}, TestServerAddress::FromEnvironment(), false);
    if (server.isEmpty())
        server = bare.AdminUrl();
    TestCatalogue program;
    const ToolRun run = runTool({"connect", server, program.Directory()});
    QCOMPARE(run.code, 1);
    QVERIFY2(run.err.contains(told), qPrintable(run.err));
    QVERIFY(!run.err.contains("secret"));
    QVERIFY(QDir(program.Directory()).isEmpty());
}

// A catalogue made by the server-init of before: no change counter, and a librarian who may
// insert and update every column, the key included. The upgrade mends both, once.
void ServerToolTest::serverUpgradeBringsAnOldCatalogueUpToDate()
{
    TestServer server({{"821.161.1", "84(2)", "Толстой Л. Н.", "Война и мир", "", "", "", ""}});
    server.Execute("DROP TRIGGER main_inserted ON \"Main\"; DROP TRIGGER main_updated ON \"Main\"; "
                   "DROP TRIGGER main_deleted ON \"Main\"; DROP TRIGGER main_truncated ON \"Main\"; "
                   "DROP FUNCTION note_main_changes(); DROP TABLE \"MainChanges\"; "
                   "DROP SEQUENCE \"MainChanges_Change_seq\"; "
                   "GRANT INSERT, UPDATE ON \"Main\" TO librarian; "
                   "GRANT USAGE ON SEQUENCE \"Main_Key_seq\" TO librarian");
    {
        PgConnection librarian(server.Url("librarian"), PgSessionLimits{});
        librarian.ExecuteScript("INSERT INTO \"Main\" (\"Key\", \"Автор\") VALUES (2, 'Свой ключ')");
    }

    const ToolRun upgraded = runTool({"server-upgrade", server.AdminUrl()});
    QCOMPARE(upgraded.code, 0);
    QVERIFY2(upgraded.out.contains("Added the change counter") &&
                 upgraded.out.contains("now changes the books' values only"),
             qPrintable(upgraded.out + upgraded.err));

    PgConnection librarian(server.Url("librarian"), PgSessionLimits{});
    QCOMPARE(FailureOf([&] {
                 librarian.ExecuteScript("INSERT INTO \"Main\" (\"Key\", \"Автор\") VALUES (10, 'Свой')");
             }),
             QStringLiteral("permission denied for table Main"));
    QCOMPARE(FailureOf([&] { librarian.ExecuteScript("UPDATE \"Main\" SET \"Key\" = 20"); }),
             QStringLiteral("permission denied for table Main"));
    librarian.ExecuteScript("UPDATE \"Main\" SET \"Автор\" = 'Толстой Лев' WHERE \"Key\" = 1");
    PgConnection reader(server.Url("reader"), PgSessionLimits{});
    QCOMPARE(reader.Execute("SELECT \"Key\" FROM \"MainChanges\"").Text(0, 0), QStringLiteral("1"));

    const ToolRun again = runTool({"server-upgrade", server.AdminUrl()});
    QCOMPARE(again.code, 0);
    QVERIFY2(again.out.contains("is up to date; nothing was changed"), qPrintable(again.out));
    const ToolRun russian =
        RunProgram(QStringLiteral(TOOL_PATH), {"server-upgrade", server.AdminUrl()}, kRussianLocale);
    QVERIFY2(russian.out.contains("уже обновлён"), qPrintable(russian.out));
    QCOMPARE(runTool({"server-upgrade", server.AdminUrl().replace("dbname=", "dbname=missing")}).code, 1);
}

QTEST_GUILESS_MAIN(ServerToolTest)
#include "tst_servertool.moc"

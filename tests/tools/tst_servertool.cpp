// The companion tool's commands for a catalogue on a PostgreSQL server, run as the administrator
// and the librarian run them: server-init, copy both ways, connect, and the file commands with a
// server in place of the file. Runs against the server of scripts/start-postgres.sh.

#include "catalogue/CatalogueConfig.h"
#include "platform/data/PgConnection.h"
#include "tests/support/TestServer.h"

#include "tests/support/ToolRun.h"
#include <QDir>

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

} // namespace

class ServerToolTest : public QObject {
    Q_OBJECT
private slots:
    void initTestCase();
    void serverInitMakesTableAndRolesOnce();
    void copyToTheServerAndBack();
    void copyRefusesWhatWouldBeOverwritten();
    void fileCommandsTakeAServer();
    void connectChecksAndWritesTheSettings();
    void serverUpgradeBringsAnOldCatalogueUpToDate();
    void connectRefusesWithoutWriting_data();
    void connectRefusesWithoutWriting();
};

void ServerToolTest::initTestCase()
{
    if (!TestServer::Available())
        QSKIP(TestServer::MissingText());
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
    QCOMPARE(server.Rows().size(), size_t(1));
}

void ServerToolTest::copyToTheServerAndBack()
{
    TestCatalogue files;
    files.Create(kAwkwardBooks);
    TestServer server;
    const ToolRun up = runTool({"copy", files.DatabasePath(), server.Url()});
    QCOMPARE(up.code, 0);
    QVERIFY2(up.out.startsWith("Copied 2 records to "), qPrintable(up.out));
    QCOMPARE(server.Rows(), files.Rows());
    // The server numbered the records and goes on after them.
    PgConnection librarian(server.Url(), PgSessionLimits{});
    QCOMPARE(librarian.Execute("INSERT INTO \"Main\" DEFAULT VALUES RETURNING \"Key\"").Text(0, 0),
             QStringLiteral("3"));
    librarian.ExecuteScript("DELETE FROM \"Main\" WHERE \"Key\" = 3");

    const QString back = QDir(files.Directory()).filePath("back.mdb");
    const ToolRun down = runTool({"copy", server.Url(), back});
    QCOMPARE(down.code, 0);
    QVERIFY2(down.out.startsWith("Copied 2 records to "), qPrintable(down.out));
    TestCatalogue copy;
    QVERIFY(QFile::copy(back, copy.DatabasePath()));
    QCOMPARE(copy.Rows(), files.Rows());
}

void ServerToolTest::copyRefusesWhatWouldBeOverwritten()
{
    TestCatalogue files;
    files.Create(kAwkwardBooks);
    TestServer server({{"", "", "Уже здесь", "", "", "", "", ""}});
    const ToolRun up = runTool({"copy", files.DatabasePath(), server.Url()});
    QCOMPARE(up.code, 1);
    QVERIFY2(up.err.contains("already holds records; nothing was copied"), qPrintable(up.err));
    QCOMPARE(server.Rows().size(), size_t(1));

    const QByteArray before = FileBytes(files.DatabasePath());
    const ToolRun down = runTool({"copy", server.Url(), files.DatabasePath()});
    QCOMPARE(down.code, 1);
    QCOMPARE(FileBytes(files.DatabasePath()), before);

    TestServer bare({}, TestServerAddress::FromEnvironment(), false);
    const ToolRun noTable = runTool({"copy", files.DatabasePath(), bare.AdminUrl()});
    QCOMPARE(noTable.code, 1);
    QVERIFY2(noTable.err.contains("has no table Main: run server-init first"), qPrintable(noTable.err));
}

void ServerToolTest::fileCommandsTakeAServer()
{
    TestServer server(kAwkwardBooks);
    TestCatalogue files;
    const QString csv = QDir(files.Directory()).filePath("new.csv");
    QFile input(csv);
    QVERIFY(input.open(QIODevice::WriteOnly));
    input.write("Автор,Название\nПушкин А. С.,Евгений Онегин\n");
    input.close();
    const ToolRun imported = runTool({"import-csv", server.Url(), csv});
    QCOMPARE(imported.code, 0);
    QCOMPARE(imported.out.trimmed(), "Imported 1 records into " + server.Url());
    QCOMPARE(server.Rows().size(), size_t(3));
    QCOMPARE(server.Rows()[2][2], QStringLiteral("Пушкин А. С."));

    const QString exported = QDir(files.Directory()).filePath("out.csv");
    const ToolRun written = runTool({"export-csv", server.Url(), exported});
    QCOMPARE(written.code, 0);
    QVERIFY(FileBytes(exported).contains("Пушкин А. С.,Евгений Онегин"));

    // The findings name the server's own keys, the first record deleted before.
    server.Execute("DELETE FROM \"Main\" WHERE \"Key\" = 1");
    const ToolRun checked = runTool({"check", server.Url("reader")});
    QCOMPARE(checked.code, 1);
    QCOMPARE(checked.out.trimmed(), "Key 2: ISBN 5-17-001 is not a 10- or 13-digit ISBN\n" +
                                        server.Url("reader") + ": 1 problems found");
    QVERIFY(!checked.out.contains(".mdb"));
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

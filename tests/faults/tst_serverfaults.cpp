// Faults around the catalogue on a server: a tomariy.conf that cannot be used and a server that
// cannot be reached at start-up (the boxes of a missing db.mdb), the server stopped and started
// again under a running program, a server process that stops answering (frozen, its machine still
// up), and the program killed in the middle of a run of stores.

#include "app/Startup.h"
#include "app/Unit1.h"
#include "catalogue/CatalogueConfig.h"
#include "platform/application/TApplication.h"
#include "platform/data/Fields.h"
#include "platform/data/TADOTable.h"
#include "platform/data/postgres/PgConnection.h"
#include "tests/support/CatalogueView.h"
#include "tests/support/MissingService.h"
#include "tests/support/SampleBooks.h"
#include "tests/support/TestServer.h"

#include <QDir>
#include <QProcess>
#include <QtTest>
#include <clocale>
#include <csignal>
#include <sys/stat.h>

namespace {

const std::vector<BookRow> kBooks = TwoBooks();

// A PostgreSQL server of this test's own, which it may stop and start again.
class PrivateServer {
public:
    PrivateServer()
    {
        QProcess start;
        start.start(script(), {"start"});
        if (!start.waitForFinished(60000) || start.exitCode() != 0)
            qFatal("start-postgres.sh failed: %s", start.readAllStandardError().constData());
        for (const QByteArray &line : start.readAllStandardOutput().split('\n')) {
            const QByteArray assignment = line.split(';').value(0);
            const QByteArray value = assignment.mid(assignment.indexOf('=') + 1);
            if (assignment.startsWith("TOMARIY_TEST_PG_DIR="))
                dir_ = QString::fromLocal8Bit(value);
            else if (assignment.startsWith("TOMARIY_TEST_PG_PORT="))
                port_ = QString::fromLocal8Bit(value);
        }
    }
    ~PrivateServer() { run("remove"); }
    TestServerAddress Address() const { return {dir_, port_}; }
    bool Stop() { return run("stop"); }
    bool Crash() { return run("crash"); }
    bool Restart() { return run("restart"); }
    // The server's main process (postmaster), from the first line of its pid file.
    int MainProcessId() const
    {
        QFile pidFile(dir_ + QStringLiteral("/data/postmaster.pid"));
        return pidFile.open(QIODevice::ReadOnly) ? pidFile.readLine().trimmed().toInt() : 0;
    }

private:
    static QString script() { return QStringLiteral(SCRIPTS_DIR "/start-postgres.sh"); }
    bool run(const char *command)
    {
        QProcess p;
        p.start(script(), {command, dir_});
        return p.waitForFinished(60000) && p.exitStatus() == QProcess::NormalExit && p.exitCode() == 0;
    }
    QString dir_, port_;
};

} // namespace

class ServerFaultsTest : public QObject {
    Q_OBJECT
private slots:
    void cleanup();
    void unusableConfigAtStartUp_data();
    void unusableConfigAtStartUp();
    void configThatIsNoRegularFile_data();
    void configThatIsNoRegularFile();
    void startsOnTheServer();
    void serverUnreachableAtStartUpIsNamed_data();
    void serverUnreachableAtStartUpIsNamed();
    void serverStoppedAndStartedAgain();
    void liveChangesComeBackAfterARestart_data();
    void liveChangesComeBackAfterARestart();
    void killedWhileStoringKeepsEveryReportedStore();
    void serverCrashWhileStoringKeepsEveryReportedStore();
    void frozenServerProcessIsGivenUp_data();
    void frozenServerProcessIsGivenUp();

private:
    void start(const TestCatalogue &files)
    {
        Application->SetProgramDir(files.Directory());
        StartProgram(*Application);
        Form1->show();
    }
};

void ServerFaultsTest::cleanup()
{
    Application->DestroyForms();
}

void ServerFaultsTest::unusableConfigAtStartUp_data()
{
    QTest::addColumn<QByteArray>("config");
    QTest::addColumn<QString>("told");
    QTest::newRow("unknown key") << QByteArray("[catalogue]\nserver = dbname=x\n\nhost = y\n")
                                 << "tomariy.conf, line 4: unknown key \"host\" in section [catalogue]";
    QTest::newRow("unknown section") << QByteArray("# comment\n[server]\n")
                                     << "tomariy.conf, line 2: unknown section [server]";
    QTest::newRow("key before a section")
        << QByteArray("server = dbname=x\n") << "tomariy.conf, line 1: a key before the section [catalogue]";
    QTest::newRow("not key = value") << QByteArray("[catalogue]\nserver\n")
                                     << "tomariy.conf, line 2: expected key = value";
    QTest::newRow("server twice") << QByteArray("[catalogue]\nserver = dbname=a\nserver = dbname=b\n")
                                  << "tomariy.conf, line 3: server is given twice (first on line 2)";
    QTest::newRow("no server") << QByteArray("[catalogue]\n")
                               << "tomariy.conf: no key server in section [catalogue]";
    QTest::newRow("password in a URI")
        << QByteArray("[catalogue]\nserver = postgresql://librarian:secret@host/db\n")
        << "tomariy.conf, line 2: the connection string holds a password";
    QTest::newRow("password keyword") << QByteArray("[catalogue]\nserver = host=h password=secret\n")
                                      << "tomariy.conf, line 2: the connection string holds a password";
    QTest::newRow("password in a dbname that is a URI")
        << QByteArray("[catalogue]\nserver = dbname='postgresql://librarian:secret@127.0.0.1:1/db'\n")
        << "tomariy.conf, line 2: the connection string holds a password";
    QTest::newRow("libpq cannot read it") << QByteArray("[catalogue]\nserver = host='unclosed\n")
                                          << "tomariy.conf, line 2: unterminated quoted string";
    QTest::newRow("byte-order mark, then an unknown key")
        << QByteArray("\xEF\xBB\xBF[catalogue]\nsslmode = require\n")
        << "tomariy.conf, line 2: unknown key \"sslmode\"";
    QTest::newRow("server unreachable")
        << QByteArray("[catalogue]\nserver = host=127.0.0.1 port=1 dbname=x\n") << "Connection refused";
}

// The boxes of a missing db.mdb: the connection's failure, then the table's second try; the
// window opens with the table closed, and nothing is written.
void ServerFaultsTest::unusableConfigAtStartUp()
{
    QFETCH(QByteArray, config);
    QFETCH(QString, told);
    TestCatalogue files;
    files.WriteConfig(config);
    BoxRecorder boxes;
    start(files);
    QVERIFY(Form1->isVisible());
    QCOMPARE(Form1->ADOTable1->State(), dsInactive);
    QCOMPARE(boxes.Texts().size(), 2);
    for (const QString &text : boxes.Texts())
        QVERIFY2(text.contains(told), qPrintable(text));
    QVERIFY(!boxes.Texts()[0].contains("secret"));
    QCOMPARE(QDir(files.Directory()).entryList(QDir::Files | QDir::Hidden),
             QStringList{kCatalogueConfigFile});
    QCOMPARE(FileBytes(QDir(files.Directory()).filePath(kCatalogueConfigFile)), config);
}

// A tomariy.conf that is there as a name but is no file to read (a link to a share that is not
// mounted, a pipe, a folder) is refused like a broken one; the db.mdb beside it is not opened in
// its place, so no record can go into the wrong catalogue.
void ServerFaultsTest::configThatIsNoRegularFile_data()
{
    QTest::addColumn<QString>("kind");
    QTest::addColumn<QString>("told");
    QTest::newRow("a link to nothing") << "link"
                                       << "tomariy.conf: is not a regular file: it is a link to ";
    QTest::newRow("a pipe") << "pipe"
                            << "tomariy.conf: is not a regular file";
    QTest::newRow("a folder") << "folder"
                              << "tomariy.conf: is not a regular file";
}

void ServerFaultsTest::configThatIsNoRegularFile()
{
    QFETCH(QString, kind);
    QFETCH(QString, told);
    TestCatalogue files;
    files.Create(kBooks);
    const QByteArray before = FileBytes(files.DatabasePath());
    const QString config = QDir(files.Directory()).filePath(kCatalogueConfigFile);
    if (kind == "link")
        QVERIFY(QFile::link("/mnt/library-share/tomariy.conf", config));
    else if (kind == "pipe")
        QCOMPARE(mkfifo(QFile::encodeName(config).constData(), 0600), 0);
    else
        QVERIFY(QDir(files.Directory()).mkdir(kCatalogueConfigFile));
    BoxRecorder boxes;
    start(files);
    QVERIFY(Form1->isVisible());
    QCOMPARE(Form1->ADOTable1->State(), dsInactive);
    QCOMPARE(boxes.Texts().size(), 2);
    for (const QString &text : boxes.Texts()) {
        QVERIFY2(text.contains(told), qPrintable(text));
        QVERIFY(!text.contains("Unknown error"));
    }
    QCOMPARE(FileBytes(files.DatabasePath()), before);
}

// With tomariy.conf naming a server and no db.mdb at all, the window opens on the server's records.
void ServerFaultsTest::startsOnTheServer()
{
    if (!TestServer::Available())
        SKIP_WITHOUT_SERVICE(TestServer::MissingText());
    TestServer server(kBooks);
    TestCatalogue files;
    files.WriteConfig(CatalogueConfigText(server.Url()));
    BoxRecorder boxes;
    start(files);
    QVERIFY2(boxes.Texts().isEmpty(), qPrintable(boxes.Texts().join('\n')));
    QCOMPARE(Form1->ADOTable1->State(), dsBrowse);
    QCOMPARE(Form1->ADOTable1->RecordCount(), 2);
    QCOMPARE(Form1->ADOTable1->FieldByName(QStringLiteral("Автор"))->AsString(),
             QStringLiteral("Толстой Л. Н."));
    QVERIFY(!QFile::exists(files.DatabasePath()));
}

void ServerFaultsTest::serverUnreachableAtStartUpIsNamed_data()
{
    QTest::addColumn<QString>("server"); // %1: the test server's port
    QTest::addColumn<QString>("passwordFile");
    QTest::addColumn<QStringList>("told");
    QTest::addColumn<QByteArray>("locale"); // the program's locale; empty: the test's own
    QTest::newRow("nobody listens") << "host=127.0.0.1 port=1 dbname=books user=librarian" << QString()
                                    << QStringList{"Каталог не открыт: не удалось подключиться к серверу "
                                                   "каталога (сервер 127.0.0.1, порт 1, "
                                                   "база books, роль librarian)",
                                                   "Connection refused", "Проверьте, что сервер включён"}
                                    << QByteArray();
    QTest::newRow("no password in ~/.pgpass")
        << "host=127.0.0.1 port=%1 dbname=postgres user=librarian"
        << "/nonexistent/pgpass" << QStringList{"no password supplied", "~/.pgpass", "chmod 600"}
        << QByteArray();
    QTest::newRow("TLS asked of a server without it")
        << "postgresql://librarian@127.0.0.1:%1/postgres?sslmode=require" << QString()
        << QStringList{"SSL", "~/.postgresql/root.crt",
                       "(сервер 127.0.0.1, порт %1, база postgres, роль librarian)"}
        << QByteArray();
    QTest::newRow("a dbname that is a connection string")
        << "dbname='host=127.0.0.1 port=1 dbname=books'" << QString()
        << QStringList{"(сервер 127.0.0.1, порт 1, база books)"} << QByteArray();
    // A Russian desktop has its locale generated, and libpq would speak Russian there: the
    // hints follow its words all the same.
    QTest::newRow("nobody listens, Russian desktop")
        << "host=127.0.0.1 port=1 dbname=books user=librarian" << QString()
        << QStringList{"Connection refused", "Проверьте, что сервер включён"} << QByteArray("ru_RU.UTF-8");
    QTest::newRow("no password, Russian desktop")
        << "host=127.0.0.1 port=%1 dbname=postgres user=librarian"
        << "/nonexistent/pgpass" << QStringList{"no password supplied", "~/.pgpass", "chmod 600"}
        << QByteArray("ru_RU.UTF-8");
    QTest::newRow("TLS asked of a server without it, Russian desktop")
        << "postgresql://librarian@127.0.0.1:%1/postgres?sslmode=require" << QString()
        << QStringList{"SSL", "~/.postgresql/root.crt"} << QByteArray("ru_RU.UTF-8");
    // libpq quotes a connection string it cannot read whole: the password stays out of the box.
    QTest::newRow("a malformed address with a password")
        << "postgresql://librarian:S3CRETPW@[::1/catalogue" << QString()
        << QStringList{"tomariy.conf", "postgresql://librarian@[::1/catalogue"} << QByteArray();
}

// A server that cannot be reached is named in the boxes, with what the librarian can do.
void ServerFaultsTest::serverUnreachableAtStartUpIsNamed()
{
    QFETCH(QString, server);
    QFETCH(QString, passwordFile);
    QFETCH(QStringList, told);
    QFETCH(QByteArray, locale);
    if (server.contains("%1") && !TestServer::Available())
        SKIP_WITHOUT_SERVICE(TestServer::MissingText());
    const QByteArray savedLocale = std::setlocale(LC_ALL, nullptr);
    // The rows of a Russian desktop need its locale, as such a desktop has it generated.
    if (!locale.isEmpty() && !std::setlocale(LC_ALL, locale.constData()))
        SKIP_WITHOUT_SERVICE("the locale " + locale +
                             " is not generated: scripts/install-deps.sh --tests does");
    const auto restoreLocale = qScopeGuard([&] { std::setlocale(LC_ALL, savedLocale.constData()); });
    const QString port = TestServerAddress::FromEnvironment().port;
    const QByteArray savedPasswordFile = qgetenv("PGPASSFILE");
    if (!passwordFile.isEmpty())
        qputenv("PGPASSFILE", passwordFile.toLocal8Bit());
    TestCatalogue files;
    files.WriteConfig(CatalogueConfigText(server.contains("%1") ? server.arg(port) : server));
    BoxRecorder boxes;
    start(files);
    qputenv("PGPASSFILE", savedPasswordFile);
    QCOMPARE(Form1->ADOTable1->State(), dsInactive);
    QCOMPARE(boxes.Texts().size(), 2);
    for (const QString &text : boxes.Texts()) {
        QVERIFY2(!text.contains(QLatin1String("S3CRETPW")), qPrintable(text));
        for (const QString &part : told)
            QVERIFY2(text.contains(part.contains("%1") ? part.arg(port) : part), qPrintable(text));
    }
}

// A store while the server is away is refused with the server's text and keeps the edit; once
// the server is back, the next store reconnects and succeeds.
void ServerFaultsTest::serverStoppedAndStartedAgain()
{
    if (!TestServer::Available())
        SKIP_WITHOUT_SERVICE(TestServer::MissingText());
    PrivateServer server;
    TestServer database(kBooks, server.Address());
    TestCatalogue files;
    files.WriteConfig(CatalogueConfigText(database.AdminUrl()));
    CatalogueView view(files);
    QCOMPARE(view.table.RecordCount(), 2);
    view.table.Edit();
    view.table.FieldByName(QStringLiteral("Автор"))->SetAsString(QStringLiteral("Толстой Лев"));

    QVERIFY(server.Stop());
    for (int attempt = 0; attempt < 2; ++attempt) {
        const QString away = FailureOf([&] { view.table.Post(); });
        QVERIFY2(away.startsWith(QStringLiteral("Запись не сохранена: нет связи с сервером каталога (")) &&
                     (away.contains("failed") || away.contains("server closed the connection")) &&
                     away.contains(QStringLiteral("Ваша правка осталась в окне")),
                 qPrintable(away));
        QCOMPARE(view.table.State(), dsEdit);
        QCOMPARE(view.table.FieldByName(QStringLiteral("Автор"))->AsString(), QStringLiteral("Толстой Лев"));
    }

    QVERIFY(server.Restart());
    view.table.Post();
    QCOMPARE(view.table.State(), dsBrowse);
    QCOMPARE(database.Rows()[0][2], QStringLiteral("Толстой Лев"));

    // Restarted while the program was idle: the first store after it goes through.
    QVERIFY(server.Stop());
    QVERIFY(server.Restart());
    view.table.Next();
    view.table.Delete();
    QCOMPARE(database.Rows().size(), size_t(1));
}

void ServerFaultsTest::liveChangesComeBackAfterARestart_data()
{
    QTest::addColumn<bool>("awayAWhile");
    QTest::newRow("restarted at once") << false;
    QTest::newRow("away until the caption says so") << true;
}

// The program's change feed loses its connection with the server and makes a new one when the
// server is back: a record stored afterwards still shows, and the window never waited meanwhile.
// While the feed cannot reach the server, the caption says that other workstations' changes are
// not shown and that this window's stores work; once it reaches it again, the caption says they
// show again. No box interrupts the librarian, and the status bar stays empty.
void ServerFaultsTest::liveChangesComeBackAfterARestart()
{
    QFETCH(bool, awayAWhile);
    if (!TestServer::Available())
        SKIP_WITHOUT_SERVICE(TestServer::MissingText());
    PrivateServer server;
    TestServer database(kBooks, server.Address());
    TestCatalogue files;
    files.WriteConfig(CatalogueConfigText(database.AdminUrl()));
    BoxRecorder boxes;
    start(files);
    QCOMPARE(Form1->ADOTable1->RecordCount(), 2);
    const QString caption = Form1->windowTitle();
    const QString notShown =
        caption + QStringLiteral(" — нет связи с сервером: изменения с других рабочих мест здесь не "
                                 "показываются, сохранение в этом окне работает как обычно");
    const QString shownAgain = caption + QStringLiteral(" — связь с сервером восстановлена: изменения с "
                                                        "других рабочих мест снова показываются");

    // The restart ends the feed's connection whether or not a poll fell into the pause.
    QVERIFY(server.Stop());
    if (awayAWhile)
        QTRY_COMPARE_WITH_TIMEOUT(Form1->windowTitle(), notShown, 5000);
    QVERIFY(server.Restart());
    database.Insert({{"", "", "Чехов А. П.", "Рассказы", "", "", "", ""}});
    QTRY_COMPARE_WITH_TIMEOUT(Form1->ADOTable1->RecordCount(), 3, 5000);
    QCOMPARE(Form1->ADOTable1->DisplayText(2, 3), QStringLiteral("Чехов А. П."));
    if (awayAWhile)
        QCOMPARE(Form1->windowTitle(), shownAgain);
    QVERIFY2(boxes.Texts().isEmpty(), qPrintable(boxes.Texts().join('\n')));
    QCOMPARE(Form1->StatusBar1->currentMessage(), QString());
}

namespace {

// The server process of one connection stopped (SIGSTOP) for the life of this object, and let
// go on again however the test ends.
class FrozenProcess {
public:
    explicit FrozenProcess(int pid) : pid_(pid) { frozen_ = pid_ > 0 && ::kill(pid_, SIGSTOP) == 0; }
    ~FrozenProcess() { Thaw(); }
    bool Frozen() const { return frozen_; }
    void Thaw()
    {
        if (frozen_)
            ::kill(pid_, SIGCONT);
        frozen_ = false;
    }

private:
    int pid_;
    bool frozen_ = false;
};

const QString kSilent = QStringLiteral("сервер не ответил за 2 с");

} // namespace

void ServerFaultsTest::frozenServerProcessIsGivenUp_data()
{
    QTest::addColumn<bool>("opening");
    QTest::addColumn<bool>("wholeServer");
    QTest::newRow("a store") << false << false;
    QTest::newRow("opening the table") << true << false;
    QTest::newRow("a store, the server's main process frozen too") << false << true;
}

// The server's own statement timeout cannot act in a stopped process: our deadline (the
// statement timeout and a margin) gives the server up and reports it gone, without waiting on
// the cancel either. The edit stays, and once the server goes on, the next store or opening
// connects afresh and succeeds.
void ServerFaultsTest::frozenServerProcessIsGivenUp()
{
    QFETCH(bool, opening);
    QFETCH(bool, wholeServer);
    if (!TestServer::Available())
        SKIP_WITHOUT_SERVICE(TestServer::MissingText());
    PrivateServer server;
    TestServer database(kBooks, server.Address());
    TestCatalogue files;
    files.WriteConfig(CatalogueConfigText(database.AdminUrl()));
    CatalogueView view(files, false);
    view.connection.StatementTimeoutMs = 300;
    view.connection.Open();
    if (!opening) {
        view.table.Open();
        view.table.Edit();
        view.table.FieldByName(QStringLiteral("Автор"))->SetAsString(QStringLiteral("Толстой Лев"));
    }

    const int backend = view.connection.ServerConnection()->ServerProcessId();
    std::optional<FrozenProcess> mainProcess;
    if (wholeServer)
        mainProcess.emplace(server.MainProcessId());
    FrozenProcess frozen(backend);
    QVERIFY(frozen.Frozen() && (!mainProcess || mainProcess->Frozen()));
    const QString gone = FailureOf([&] { opening ? view.table.Open() : view.table.Post(); });
    QVERIFY2(gone.contains(kSilent), qPrintable(gone));
    QCOMPARE(view.table.State(), opening ? dsInactive : dsEdit);
    frozen.Thaw();
    mainProcess.reset();

    if (opening) {
        view.table.Open();
        QCOMPARE(view.table.RecordCount(), 2);
    } else {
        QCOMPARE(view.table.FieldByName(QStringLiteral("Автор"))->AsString(), QStringLiteral("Толстой Лев"));
        view.table.Post();
        QCOMPARE(database.Rows()[0][2], QStringLiteral("Толстой Лев"));
    }
}

namespace {

// Reads "stored N" lines of a store_loop until at least `enough` stores were reported.
int waitForStores(QProcess &loop, int enough)
{
    int reported = 0;
    while (reported < enough && loop.waitForReadyRead(20000)) {
        while (loop.canReadLine())
            reported = loop.readLine().trimmed().mid(7).toInt();
    }
    return reported;
}

int lastReported(QProcess &loop, int reported)
{
    while (loop.canReadLine()) {
        const QByteArray line = loop.readLine().trimmed();
        if (line.startsWith("stored "))
            reported = line.mid(7).toInt();
    }
    return reported;
}

void checkStores(const std::vector<BookRow> &rows, int reported)
{
    QVERIFY(rows.size() >= size_t(2 + reported));
    QVERIFY(rows.size() <= size_t(2 + reported + 1)); // at most the store in flight
    for (int i = 1; i <= reported; ++i)
        QCOMPARE(rows[size_t(1 + i)][2], QStringLiteral("Автор %1").arg(i));
}

} // namespace

// The server stopped as by a crash in the middle of a run of stores: after it is back, every
// store that the program had reported done is there.
void ServerFaultsTest::serverCrashWhileStoringKeepsEveryReportedStore()
{
    if (!TestServer::Available())
        SKIP_WITHOUT_SERVICE(TestServer::MissingText());
    PrivateServer server;
    TestServer database(kBooks, server.Address());
    TestCatalogue files;
    files.WriteConfig(CatalogueConfigText(database.AdminUrl()));
    QProcess loop;
    loop.start(QCoreApplication::applicationDirPath() + "/store_loop", {files.Directory(), "100000"});
    QVERIFY(loop.waitForStarted());
    const int seen = waitForStores(loop, 150);
    QVERIFY(seen >= 150);
    QVERIFY(server.Crash());
    QVERIFY(loop.waitForFinished());
    QCOMPARE(loop.exitCode(), 1); // the store in flight was refused
    const int reported = lastReported(loop, seen);
    QVERIFY(server.Restart());
    checkStores(database.Rows(), reported);
}

void ServerFaultsTest::killedWhileStoringKeepsEveryReportedStore()
{
    if (!TestServer::Available())
        SKIP_WITHOUT_SERVICE(TestServer::MissingText());
    TestCatalogue::SetOnServer(true);
    TestCatalogue files;
    files.Create(kBooks);
    TestCatalogue::SetOnServer(false);
    QProcess loop;
    loop.start(QCoreApplication::applicationDirPath() + "/store_loop", {files.Directory(), "100000"});
    QVERIFY(loop.waitForStarted());
    const int seen = waitForStores(loop, 150);
    QVERIFY2(seen >= 150, loop.readAllStandardError().constData());
    ::kill(pid_t(loop.processId()), SIGKILL);
    QVERIFY(loop.waitForFinished());
    checkStores(files.Rows(), lastReported(loop, seen));
}

int main(int argc, char **argv)
{
    TApplication application(argc, argv);
    ServerFaultsTest test;
    return QTest::qExec(&test, argc, argv);
}
#include "tst_serverfaults.moc"

// tomariy-catalogue service: the [service] section written after each server is asked one
// search, the rest of tomariy.conf kept, and what it refuses; connect keeps the section.

#include "ServiceTestSupport.h"
#include "catalogue/CatalogueConfig.h"
#include "tests/support/MissingService.h"
#include "tests/support/TestServer.h"
#include "tests/support/ToolRun.h"

#include <QDir>
#include <QtTest>
#include <sys/stat.h>
#include <unistd.h>

namespace {

ToolRun tool(const QStringList &arguments, const LocaleSettings &locale = kEnglishLocale)
{
    return RunProgram(QStringLiteral(TOOL_PATH), arguments, locale);
}

QString configPath(const TestCatalogue &files)
{
    return QDir(files.Directory()).filePath(kCatalogueConfigFile);
}

} // namespace

class ServiceToolTest : public QObject {
    Q_OBJECT
private slots:
    void asksEachServerAndWritesTheSection();
    void updatesTheSectionAndKeepsTheRest();
    void refusals_data();
    void refusals();
    void connectKeepsTheSection();
    void keepsTheFilesOwnerGroupAndMode();
    void aFileThatCannotBeWrittenSaysWhy();
};

void ServiceToolTest::asksEachServerAndWritesTheSection()
{
    const QString zebra = ZebraAddress();
    if (zebra.isEmpty())
        SKIP_WITHOUT_SERVICE("no Zebra server: run scripts/start-zebra.sh or set TOMARIY_ZEBRA");
    const SilentPeer peer;
    const QString silent = QStringLiteral("127.0.0.1:%1/db").arg(peer.Port());
    TestCatalogue files;
    const ToolRun run = tool({"service", files.Directory(), "--fetch", zebra + "/rusmarc", "--fetch", silent,
                              "--fetch", "http://" + zebra + "/marc21", "--timeout", "1"});
    QCOMPARE(run.code, 0);
    QVERIFY2(run.out.contains(zebra + "/rusmarc: answers\n"), qPrintable(run.out));
    QVERIFY2(run.out.contains(silent + ": does not answer: " + silent + ": no whole answer within 1 s"),
             qPrintable(run.out));
    QVERIFY2(run.out.contains("http://" + zebra + "/marc21: answers\n"), qPrintable(run.out));
    QVERIFY2(run.out.contains("2 of 3 servers answered"), qPrintable(run.out));
    const ProgramConfig config = ReadProgramConfig(files.Directory());
    QVERIFY(config.service);
    QCOMPARE(config.service->fetch, (QStringList{zebra + "/rusmarc", silent, "http://" + zebra + "/marc21"}));
    QCOMPARE(config.service->fetchTimeout, 1);
    QVERIFY(config.server.isEmpty());
}

// A file naming the server keeps that; a second run replaces the servers or, without --fetch,
// keeps them and the folder of backups.
void ServiceToolTest::updatesTheSectionAndKeepsTheRest()
{
    TestCatalogue files;
    files.WriteConfig("# our server\n[catalogue]\nserver = host=db.library dbname=catalogue\n\n"
                      "[service]\nbackup-folder = /srv/backups\nfetch = 127.0.0.1:1/old\n");
    const ToolRun first = tool({"service", files.Directory(), "--timeout", "1"});
    QCOMPARE(first.code, 0);
    QVERIFY2(first.out.contains("127.0.0.1:1/old: does not answer: "), qPrintable(first.out));
    ProgramConfig config = ReadProgramConfig(files.Directory());
    QCOMPARE(config.server, QStringLiteral("host=db.library dbname=catalogue"));
    QCOMPARE(config.service->fetch, QStringList{"127.0.0.1:1/old"});
    QCOMPARE(config.service->backupFolder, QStringLiteral("/srv/backups"));

    const ToolRun second = tool({"service", files.Directory(), "--fetch=127.0.0.1:1/new"}, kRussianLocale);
    QCOMPARE(second.code, 0);
    QVERIFY2(second.out.contains("127.0.0.1:1/new: не отвечает: "), qPrintable(second.out));
    config = ReadProgramConfig(files.Directory());
    QCOMPARE(config.service->fetch, QStringList{"127.0.0.1:1/new"});
    QCOMPARE(config.service->fetchTimeout, 1);
    QVERIFY(FileBytes(configPath(files)).startsWith("# our server\n[catalogue]\n"));
}

void ServiceToolTest::refusals_data()
{
    QTest::addColumn<QByteArray>("config");
    QTest::addColumn<QStringList>("options");
    QTest::addColumn<int>("code");
    QTest::addColumn<QString>("told");
    QTest::newRow("not a server") << QByteArray() << QStringList{"--fetch", "example.org"} << 2
                                  << "--fetch example.org: give a Z39.50 target";
    QTest::newRow("bad timeout") << QByteArray() << QStringList{"--timeout", "0"} << 2 << "--timeout";
    QTest::newRow("unknown option") << QByteArray() << QStringList{"--server", "x:1/db"} << 2 << "--server";
    QTest::newRow("broken file") << QByteArray("[service]\nfetch-timeout = soon\n") << QStringList() << 1
                                 << "tomariy.conf, line 2: fetch-timeout must be";
}

// Nothing is written when the command is refused.
void ServiceToolTest::refusals()
{
    QFETCH(QByteArray, config);
    QFETCH(QStringList, options);
    QFETCH(int, code);
    QFETCH(QString, told);
    TestCatalogue files;
    if (!config.isEmpty())
        files.WriteConfig(config);
    const ToolRun run = tool(QStringList{"service", files.Directory()} + options);
    QCOMPARE(run.code, code);
    QVERIFY2(run.err.contains(told), qPrintable(run.err));
    QCOMPARE(FileBytes(configPath(files)), config);

    const ToolRun missing = tool({"service", files.Directory() + "/nowhere"});
    QCOMPARE(missing.code, 1);
    QVERIFY2(missing.err.contains("is not a directory"), qPrintable(missing.err));
}

void ServiceToolTest::connectKeepsTheSection()
{
    if (!TestServer::Available())
        SKIP_WITHOUT_SERVICE(TestServer::MissingText());
    TestServer server;
    TestCatalogue files;
    files.WriteConfig("[service]\nfetch = 127.0.0.1:1/db\nbackup-folder = копии\n");
    const ToolRun run = tool({"connect", server.Url(), files.Directory()});
    QCOMPARE(run.code, 0);
    const ProgramConfig config = ReadProgramConfig(files.Directory());
    QCOMPARE(config.server, server.Url());
    QVERIFY(config.service);
    QCOMPARE(config.service->fetch, QStringList{"127.0.0.1:1/db"});
    QCOMPARE(config.service->backupFolder, QStringLiteral("копии"));
}

// The administrator runs the command for the librarian's program: the file stays the
// librarian's, readable by the program.
void ServiceToolTest::keepsTheFilesOwnerGroupAndMode()
{
    if (::geteuid() != 0)
        QSKIP("giving tomariy.conf to another user needs root");
    constexpr uid_t kNobody = 65534;
    TestCatalogue files;
    files.WriteConfig("[service]\nbackup-folder = /srv/backups\n");
    const QByteArray path = QFile::encodeName(configPath(files));
    QCOMPARE(::chown(path.constData(), kNobody, kNobody), 0);
    QCOMPARE(::chmod(path.constData(), 0640), 0);
    const ToolRun run = tool({"service", files.Directory(), "--timeout", "3"});
    QVERIFY2(run.code == 0, qPrintable(run.err));
    QCOMPARE(run.err, QString());
    struct stat written {};
    QCOMPARE(::stat(path.constData(), &written), 0);
    QCOMPARE(written.st_uid, kNobody);
    QCOMPARE(written.st_gid, gid_t(kNobody));
    QCOMPARE(written.st_mode & 07777, mode_t(0640));
    QCOMPARE(ReadProgramConfig(files.Directory()).service->fetchTimeout, 3);
}

void ServiceToolTest::aFileThatCannotBeWrittenSaysWhy()
{
    if (::geteuid() != 0)
        QSKIP("running the tool as a user without rights needs root");
    TestCatalogue files;
    files.WriteConfig("[service]\nbackup-folder = /srv/backups\n");
    QCOMPARE(::chmod(QFile::encodeName(files.Directory()).constData(), 0755), 0);
    QCOMPARE(::chmod(QFile::encodeName(configPath(files)).constData(), 0644), 0);
    const ToolRun run =
        RunProgram(QStringLiteral("setpriv"),
                   {"--reuid=65534", "--regid=65534", "--clear-groups", QStringLiteral(TOOL_PATH), "service",
                    files.Directory(), "--timeout", "3"});
    QCOMPARE(run.code, 1);
    QVERIFY2(run.err.contains("cannot write " + configPath(files) + ": ") && !run.err.contains("%2"),
             qPrintable(run.err));
    QCOMPARE(FileBytes(configPath(files)), QByteArray("[service]\nbackup-folder = /srv/backups\n"));
}

QTEST_GUILESS_MAIN(ServiceToolTest)
#include "tst_servicetool.moc"

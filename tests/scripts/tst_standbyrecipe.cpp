// The README's reading room on a replica, its commands taken from the README and run as written
// as far as one machine allows: a primary and a standby on 127.0.0.1 in folders of their own,
// each with its settings and TLS files apart from its data folder as on Debian (pg_basebackup
// copies no certificate), the library's authority and both certificates made by openssl, and
// the reading room's connection string (its hosts reached at 127.0.0.1 under the names the
// certificates hold) taking the standby read-only with the certificate verified, and the
// primary while the standby is down.

#include "catalogue/server/ServerCatalogue.h"
#include "platform/data/postgres/PgConnection.h"
#include "tests/support/TestServer.h"
#include "tests/support/ToolRun.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QRegularExpression>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QtTest>

#include <unistd.h>

namespace {

QString readFile(const QString &path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        qFatal("cannot read %s", qPrintable(path));
    return QString::fromUtf8(file.readAll());
}

void writeFile(const QString &path, const QString &text)
{
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly) || file.write(text.toUtf8()) < 0)
        qFatal("cannot write %s", qPrintable(path));
}

// The block fenced after the README's line "<!-- recipe: NAME -->", unindented.
QString recipe(const QString &name)
{
    const QStringList lines = readFile(QStringLiteral(SOURCE_DIR "/README.md")).split(u'\n');
    const qsizetype marker = lines.indexOf(QRegularExpression(
        QStringLiteral("^\\s*<!-- recipe: %1 -->$").arg(QRegularExpression::escape(name))));
    if (marker < 0)
        qFatal("the README has no recipe %s", qPrintable(name));
    const qsizetype indent = lines[marker + 1].indexOf(QStringLiteral("```"));
    QStringList block;
    for (qsizetype i = marker + 2; i < lines.size() && !lines[i].trimmed().startsWith(QStringLiteral("```"));
         ++i)
        block.append(lines[i].mid(indent));
    return block.join(u'\n') + u'\n';
}

// The README's text with the machine's places put in: `server` is the folder of one server here,
// its settings in data/ (where the server reads them) and its TLS files in etc/.
QString onThisMachine(QString text, const QString &server, const QString &authority)
{
    // The servers run as postgres when started by root, else as the caller.
    if (geteuid() != 0)
        text.replace(QStringLiteral("-o postgres -g postgres"), QStringLiteral("-o \"$(id -un)\""));
    text.replace(QStringLiteral("/etc/postgresql/15/main/postgresql.conf"),
                 server + QStringLiteral("/data/postgresql.conf"))
        .replace(QStringLiteral("/etc/postgresql/15/main/pg_hba.conf"),
                 server + QStringLiteral("/data/pg_hba.conf"))
        .replace(QStringLiteral("/etc/postgresql/15/main"), server + QStringLiteral("/etc"))
        .replace(QStringLiteral("/root/library-ca"), authority)
        .replace(QStringLiteral("/root/standby."), authority + QStringLiteral("/standby."))
        .replace(QStringLiteral("192.168.1.0/24"), QStringLiteral("127.0.0.1/32"))
        // Shorter keys make the same certificates in a fraction of the time.
        .replace(QStringLiteral("rsa:3072"), QStringLiteral("rsa:2048"));
    // One machine: the files the recipe copies to the standby are there already.
    QStringList kept;
    for (const QString &line : text.split(u'\n'))
        if (!line.startsWith(QStringLiteral("scp ")))
            kept.append(line);
    return kept.join(u'\n');
}

void runShell(const QString &script)
{
    QProcess sh;
    sh.setProcessChannelMode(QProcess::MergedChannels);
    sh.start(QStringLiteral("/bin/sh"), {QStringLiteral("-ec"), script});
    if (!sh.waitForFinished(60000) || sh.exitCode() != 0)
        qFatal("%s\nfailed: %s", qPrintable(script), sh.readAll().constData());
}

// A server's settings as a fresh cluster of its own machine has them: TCP clients are let in by
// the recipe's hostssl lines alone, none without TLS.
void freshSettings(const QString &server, const QString &conf, const QString &hba)
{
    writeFile(server + QStringLiteral("/data/postgresql.conf"), conf);
    QStringList lines = hba.split(u'\n');
    lines.removeIf([](const QString &line) { return line.startsWith(QStringLiteral("host ")); });
    writeFile(server + QStringLiteral("/data/pg_hba.conf"), lines.join(u'\n'));
    runShell(QStringLiteral("mkdir -p '%1/etc' && chown --reference='%1/data' '%1/etc'").arg(server));
}

struct Answer {
    QString inRecovery, port, tls, sslmode;
};

Answer ask(const QString &connection)
{
    PgConnection c(connection, PgSessionLimits{});
    const PgResult row = c.Execute(QStringLiteral(
        "SELECT pg_is_in_recovery(), inet_server_port(), ssl FROM pg_stat_ssl WHERE pid = pg_backend_pid()"));
    return {row.Text(0, 0), row.Text(0, 1), row.Text(0, 2), c.Setting("sslmode")};
}

} // namespace

class StandbyRecipeTest : public QObject {
    Q_OBJECT
private slots:
    void initTestCase();
    void cleanupTestCase();
    void readingRoomTakesTheStandbyOverVerifiedTls();

private:
    QStringList servers_;
};

void StandbyRecipeTest::initTestCase()
{
    if (!QFileInfo::exists(QStringLiteral("/usr/lib/postgresql/15/bin/initdb")))
        SKIP_WITHOUT_SERVICE("PostgreSQL 15 is missing: run scripts/install-deps.sh --tests");
    if (QStandardPaths::findExecutable(QStringLiteral("openssl")).isEmpty())
        SKIP_WITHOUT_SERVICE("openssl is missing: run scripts/install-deps.sh --tests");
}

void StandbyRecipeTest::cleanupTestCase()
{
    for (const QString &dir : servers_)
        RunServerScript({QStringLiteral("remove"), dir});
}

void StandbyRecipeTest::readingRoomTakesTheStandbyOverVerifiedTls()
{
    QTemporaryDir work;
    const QString authority = work.filePath(QStringLiteral("library-ca"));
    const auto primary = RunServerScript({QStringLiteral("start")});
    const QString primaryDir = primary.value(QStringLiteral("TOMARIY_TEST_PG_DIR")),
                  primaryPort = primary.value(QStringLiteral("TOMARIY_TEST_PG_PORT"));
    servers_.append(primaryDir);
    const QString conf = readFile(primaryDir + QStringLiteral("/data/postgresql.conf")),
                  hba = readFile(primaryDir + QStringLiteral("/data/pg_hba.conf"));

    // The primary: steps 2 to 4 of the server's set-up.
    freshSettings(primaryDir, conf, hba);
    runShell(onThisMachine(recipe(QStringLiteral("server-certificate")), primaryDir, authority));
    writeFile(primaryDir + QStringLiteral("/data/postgresql.conf"),
              conf + onThisMachine(recipe(QStringLiteral("server-settings")), primaryDir, authority));
    writeFile(primaryDir + QStringLiteral("/data/pg_hba.conf"),
              readFile(primaryDir + QStringLiteral("/data/pg_hba.conf")) + u'\n' +
                  onThisMachine(recipe(QStringLiteral("server-access")), primaryDir, authority));
    RunServerScript({QStringLiteral("stop"), primaryDir});
    RunServerScript({QStringLiteral("restart"), primaryDir});
    const QString admin = QStringLiteral("host=%1 port=%2 user=postgres").arg(primaryDir, primaryPort);
    PgConnection(admin + QStringLiteral(" dbname=postgres"), PgSessionLimits{})
        .ExecuteScript("CREATE DATABASE catalogue");
    const ToolRun init =
        RunProgram(QStringLiteral(BIN_DIR "/tomariy-catalogue"),
                   {QStringLiteral("server-init"), admin + QStringLiteral(" dbname=catalogue")});
    QVERIFY2(init.code == 0, qPrintable(init.err));

    // The standby: its copy of the data, then its own settings of the reading room's recipe.
    const auto standby = RunServerScript({QStringLiteral("standby"), primaryDir});
    const QString standbyDir = standby.value(QStringLiteral("TOMARIY_TEST_PG_STANDBY_DIR")),
                  standbyPort = standby.value(QStringLiteral("TOMARIY_TEST_PG_STANDBY_PORT"));
    servers_.append(standbyDir);
    freshSettings(standbyDir, conf, hba);
    runShell(onThisMachine(recipe(QStringLiteral("standby-certificate")), standbyDir, authority));
    runShell(onThisMachine(recipe(QStringLiteral("standby-settings")), standbyDir, authority));
    RunServerScript({QStringLiteral("stop"), standbyDir});
    RunServerScript({QStringLiteral("restart"), standbyDir});

    // A reading-room workstation: the authority's certificate, the reader's password for both
    // servers, and the connection string of its tomariy.conf.
    const QString password =
        QRegularExpression(QStringLiteral("^127\\.0\\.0\\.1:%1:\\*:reader:(.*)$").arg(primaryPort),
                           QRegularExpression::MultilineOption)
            .match(readFile(primaryDir + QStringLiteral("/pgpass")))
            .captured(1);
    QVERIFY(!password.isEmpty());
    const QString pgpass = work.filePath(QStringLiteral("pgpass"));
    writeFile(
        pgpass,
        QStringLiteral("reading-room-server:%1:catalogue:reader:%3\nlibrary-server:%2:catalogue:reader:%3\n")
            .arg(standbyPort, primaryPort, password));
    QFile::setPermissions(pgpass, QFile::ReadOwner | QFile::WriteOwner);
    qputenv("PGPASSFILE", pgpass.toLocal8Bit());
    qputenv("PGSSLROOTCERT", (authority + QStringLiteral("/root.crt")).toLocal8Bit());
    const QString program =
        recipe(QStringLiteral("reading-room-program")).section(QStringLiteral("server = "), 1).trimmed();
    QVERIFY2(program.contains(QStringLiteral("sslmode=verify-full")), qPrintable(program));
    const QString here =
        program + QStringLiteral(" hostaddr=127.0.0.1,127.0.0.1 port=%1,%2").arg(standbyPort, primaryPort);

    const Answer reading = ask(here);
    QCOMPARE(reading.inRecovery, QStringLiteral("t"));
    QCOMPARE(reading.port, standbyPort);
    QCOMPARE(reading.tls, QStringLiteral("t"));
    QCOMPARE(reading.sslmode, QStringLiteral("verify-full"));
    // The program opens the catalogue there read-only.
    QVERIFY(CheckServerCatalogue(here).readOnly);

    RunServerScript({QStringLiteral("stop"), standbyDir});
    const Answer fallback = ask(here);
    QCOMPARE(fallback.inRecovery, QStringLiteral("f"));
    QCOMPARE(fallback.port, primaryPort);
    QCOMPARE(fallback.tls, QStringLiteral("t"));
}

QTEST_GUILESS_MAIN(StandbyRecipeTest)
#include "tst_standbyrecipe.moc"

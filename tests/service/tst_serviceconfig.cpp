// tomariy.conf's [service] section: what it switches on, read as strictly as the rest of the
// file, and rewritten by the companion tool without touching the other sections.

#include "catalogue/CatalogueConfig.h"
#include "tests/support/TestCatalogue.h"

#include <QtTest>

class ServiceConfigTest : public QObject {
    Q_OBJECT
private slots:
    void readsTheSection_data();
    void readsTheSection();
    void refusesWithFileAndLine_data();
    void refusesWithFileAndLine();
    void sectionIsReplacedAndTheRestKept_data();
    void sectionIsReplacedAndTheRestKept();
};

void ServiceConfigTest::readsTheSection_data()
{
    QTest::addColumn<QByteArray>("text");
    QTest::addColumn<bool>("service");
    QTest::addColumn<QStringList>("fetch");
    QTest::addColumn<int>("timeout");
    QTest::addColumn<QString>("backupFolder");
    QTest::addColumn<QString>("server");
    QTest::newRow("no section") << QByteArray("[catalogue]\nserver = dbname=x\n") << false << QStringList()
                                << 10 << ""
                                << "dbname=x";
    QTest::newRow("empty section") << QByteArray("[service]\n") << true << QStringList() << 10 << ""
                                   << "";
    QTest::newRow("repeated fetch, in order")
        << QByteArray("# servers\n[service]\nfetch = 127.0.0.1:2100/rusmarc\n"
                      "fetch = http://catalogue.example.org/sru\nfetch-timeout = 3\n")
        << true << QStringList{"127.0.0.1:2100/rusmarc", "http://catalogue.example.org/sru"} << 3 << ""
        << "";
    QTest::newRow("beside [catalogue]")
        << QByteArray("[service]\nbackup-folder = /srv/копии\n\n[catalogue]\nserver = dbname=x\n") << true
        << QStringList() << 10 << "/srv/копии"
        << "dbname=x";
}

void ServiceConfigTest::readsTheSection()
{
    QFETCH(QByteArray, text);
    QFETCH(bool, service);
    QFETCH(QStringList, fetch);
    QFETCH(int, timeout);
    QFETCH(QString, backupFolder);
    QFETCH(QString, server);
    TestCatalogue files;
    files.WriteConfig(text);
    const ProgramConfig config = ReadProgramConfig(files.Directory());
    QCOMPARE(config.server, server);
    QCOMPARE(ReadCatalogueServer(files.Directory()), server);
    QCOMPARE(config.service.has_value(), service);
    if (!service)
        return;
    QCOMPARE(config.service->fetch, fetch);
    QCOMPARE(config.service->fetchTimeout, timeout);
    QCOMPARE(config.service->backupFolder, backupFolder);
}

void ServiceConfigTest::refusesWithFileAndLine_data()
{
    QTest::addColumn<QByteArray>("text");
    QTest::addColumn<QString>("told");
    QTest::newRow("unknown key") << QByteArray("[service]\nfetch-time = 3\n")
                                 << "tomariy.conf, line 2: unknown key \"fetch-time\" in section [service]";
    QTest::newRow("bad target") << QByteArray("[service]\nfetch = 127.0.0.1:2100\n")
                                << "tomariy.conf, line 2: \"127.0.0.1:2100\" is no server to fetch from";
    QTest::newRow("another scheme") << QByteArray("[service]\nfetch = ftp://x/db\n")
                                    << "tomariy.conf, line 2: \"ftp://x/db\" is no server";
    QTest::newRow("timeout not a number")
        << QByteArray("[service]\nfetch-timeout = ten\n")
        << "tomariy.conf, line 2: fetch-timeout must be a whole number of seconds from 1 to 600, not \"ten\"";
    QTest::newRow("timeout zero") << QByteArray("[service]\nfetch-timeout = 0\n")
                                  << "tomariy.conf, line 2: fetch-timeout must be";
    QTest::newRow("timeout twice") << QByteArray("[service]\nfetch-timeout = 5\nfetch-timeout = 6\n")
                                   << "tomariy.conf, line 3: fetch-timeout is given twice (first on line 2)";
    QTest::newRow("empty folder") << QByteArray("[service]\nbackup-folder =\n")
                                  << "tomariy.conf, line 2: backup-folder has no value";
    QTest::newRow("unknown section") << QByteArray("[services]\n")
                                     << "tomariy.conf, line 1: unknown section [services]";
    QTest::newRow("server key in [service]")
        << QByteArray("[service]\nserver = dbname=x\n")
        << "tomariy.conf, line 2: unknown key \"server\" in section [service]";
    QTest::newRow("empty [catalogue] beside it")
        << QByteArray("[service]\n[catalogue]\n") << "tomariy.conf: no key server in section [catalogue]";
    QTest::newRow("a fault of [catalogue] still counts")
        << QByteArray("[service]\n[catalogue]\nserver = host=h password=secret\n")
        << "tomariy.conf, line 3: the connection string holds a password";
}

void ServiceConfigTest::refusesWithFileAndLine()
{
    QFETCH(QByteArray, text);
    QFETCH(QString, told);
    TestCatalogue files;
    files.WriteConfig(text);
    const QString failure = FailureOf([&] { ReadProgramConfig(files.Directory()); });
    const QString prefix = files.Directory() + QStringLiteral("/");
    QVERIFY2(failure.startsWith(prefix + told), qPrintable(failure));
}

void ServiceConfigTest::sectionIsReplacedAndTheRestKept_data()
{
    QTest::addColumn<QString>("before");
    QTest::addColumn<QString>("after");
    ServiceSettings settings;
    QTest::newRow("no file") << ""
                             << "[service]\nfetch = 127.0.0.1:2100/rusmarc\n";
    QTest::newRow("after [catalogue]")
        << "# the server\n[catalogue]\nserver = dbname=x\n"
        << "# the server\n[catalogue]\nserver = dbname=x\n\n[service]\nfetch = 127.0.0.1:2100/rusmarc\n";
    QTest::newRow("replaced where it stood")
        << "[catalogue]\nserver = dbname=x\n\n[service]\nfetch = old:1/db\nfetch-timeout = 4\n"
        << "[catalogue]\nserver = dbname=x\n\n[service]\nfetch = 127.0.0.1:2100/rusmarc\n";
    QTest::newRow("before [catalogue]")
        << "[service]\nfetch = old:1/db\n[catalogue]\nserver = dbname=x\n"
        << "[catalogue]\nserver = dbname=x\n\n[service]\nfetch = 127.0.0.1:2100/rusmarc\n";
}

// The rewritten file reads back as written, with the other section as it was.
void ServiceConfigTest::sectionIsReplacedAndTheRestKept()
{
    QFETCH(QString, before);
    QFETCH(QString, after);
    ServiceSettings settings;
    settings.fetch = QStringList{"127.0.0.1:2100/rusmarc"};
    const QByteArray written = WithServiceSection(before, settings);
    QCOMPARE(QString::fromUtf8(written), after);
    TestCatalogue files;
    files.WriteConfig(written);
    QCOMPARE(ReadProgramConfig(files.Directory()).service->fetch, settings.fetch);
}

QTEST_APPLESS_MAIN(ServiceConfigTest)
#include "tst_serviceconfig.moc"

// Fetching records by ISBN: the scanner's ISBN list, a real Zebra server answering Z39.50 and
// SRU (started by scripts/start-zebra.sh; these cases skip themselves without it), servers asked
// in turn, and the failures that must cost only their own ISBN: a closed port, a silent peer.

#include "catalogue/maintenance/Messages.h"
#include "catalogue/marc/IsbnList.h"
#include "catalogue/marc/MarcFetch.h"
#include "catalogue/marc/MarcImport.h"
#include "tests/support/MissingService.h"
#include "tests/support/TestCatalogue.h"

#include <QFile>
#include <QtTest>
#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

namespace {

QString data(const QString &name)
{
    return QStringLiteral(TEST_DATA_DIR "/") + name;
}

// "127.0.0.1:PORT" of the test server: TOMARIY_ZEBRA, else the state file the start script wrote.
QString zebraAddress()
{
    if (const QString address = qEnvironmentVariable("TOMARIY_ZEBRA"); !address.isEmpty())
        return address;
    QFile state(QStringLiteral(ZEBRA_STATE_FILE));
    if (!state.open(QIODevice::ReadOnly))
        return {};
    for (const QByteArray &line : state.readAll().split('\n'))
        if (line.startsWith("TOMARIY_ZEBRA="))
            return QString::fromUtf8(line.mid(14)).trimmed();
    return {};
}

#define REQUIRE_ZEBRA(address)                                                                               \
    const QString address = zebraAddress();                                                                  \
    if (address.isEmpty())                                                                                   \
        SKIP_WITHOUT_SERVICE("no Zebra server: run scripts/start-zebra.sh (scripts/test.sh does) or set "    \
                             "TOMARIY_ZEBRA=HOST:PORT");

// A port of 127.0.0.1 that takes connections and never answers: the kernel completes the
// handshake for a listening socket that nobody accepts from.
class SilentPeer {
public:
    SilentPeer()
    {
        socket_ = ::socket(AF_INET, SOCK_STREAM, 0);
        sockaddr_in address{};
        address.sin_family = AF_INET;
        address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        socklen_t length = sizeof address;
        if (socket_ < 0 || ::bind(socket_, reinterpret_cast<sockaddr *>(&address), length) != 0 ||
            ::listen(socket_, 8) != 0 ||
            ::getsockname(socket_, reinterpret_cast<sockaddr *>(&address), &length) != 0)
            qFatal("cannot listen on 127.0.0.1");
        port_ = ntohs(address.sin_port);
    }
    ~SilentPeer() { ::close(socket_); }
    int Port() const { return port_; }

private:
    int socket_ = -1;
    int port_ = 0;
};

// A port nothing listens on: one the system just handed out and took back.
int closedPort()
{
    const SilentPeer peer;
    return peer.Port();
}

struct Run {
    FetchSummary summary;
    std::vector<FetchReport> reports;
};

Run fetch(const TestCatalogue &files, const QStringList &servers, const QStringList &isbns, int timeout = 5)
{
    FetchOptions options;
    options.servers = servers;
    options.timeoutSeconds = timeout;
    Run run;
    run.summary = FetchRecords(files.DatabasePath(), isbns, options,
                               [&](const FetchReport &r) { run.reports.push_back(r); });
    return run;
}

// The row import-marc makes of record `index` of a test file, for comparing with a fetched one.
BookRow importedRow(const QString &file, int index)
{
    TestCatalogue files;
    files.Create();
    ImportMarc(files.DatabasePath(), {data(file)});
    return files.Rows()[size_t(index)];
}

} // namespace

class MarcFetchTest : public QObject {
    Q_OBJECT
private slots:
    void initTestCase() { SetLanguage(Language::English); }
    void scannedIsbns_data();
    void scannedIsbns();
    void isbnFileSkipsBlankLines();
    void z3950AndSruFillRecords_data();
    void z3950AndSruFillRecords();
    void serversAreAskedInTurn();
    void notFoundIsReportedAndOthersGoOn();
    void unreachableServers_data();
    void unreachableServers();
    void bookInCatalogueIsNotAskedFor();
    void targetsAreChecked_data();
    void targetsAreChecked();
};

void MarcFetchTest::scannedIsbns_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("isbn");
    QTest::addColumn<QString>("problem");
    QTest::newRow("EAN-13 as scanned") << "9785170545377"
                                       << "9785170545377"
                                       << "";
    QTest::newRow("ISBN-13 with hyphens") << "978-5-17-054537-7"
                                          << "9785170545377"
                                          << "";
    QTest::newRow("ISBN-10 becomes ISBN-13") << "5-93093-342-1"
                                             << "9785930933420"
                                             << "";
    QTest::newRow("ISBN-10 with X") << "0-8044-2957-X"
                                    << "9780804429573"
                                    << "";
    QTest::newRow("979 prefix") << "979-10-90636-07-1"
                                << "9791090636071"
                                << "";
    QTest::newRow("carriage return of a scanner") << "9785170545377\r"
                                                  << "9785170545377"
                                                  << "";
    QTest::newRow("wrong check digit") << "978-5-17-054537-8"
                                       << ""
                                       << "ISBN 978-5-17-054537-8 has a wrong check digit (it should be 7)";
    QTest::newRow("another product's EAN") << "4006381333931"
                                           << ""
                                           << "\"4006381333931\" is not an ISBN";
    QTest::newRow("no ISBN") << "Война и мир"
                             << ""
                             << "\"Война и мир\" is not an ISBN";
}

void MarcFetchTest::scannedIsbns()
{
    QFETCH(QString, text);
    QFETCH(QString, isbn);
    QFETCH(QString, problem);
    const ScannedIsbn scanned = ParseIsbn(text);
    QCOMPARE(scanned.isbn, isbn);
    QCOMPARE(scanned.problem, problem);
}

void MarcFetchTest::isbnFileSkipsBlankLines()
{
    const std::vector<ScannedIsbn> list =
        ReadIsbnList(QStringLiteral("9785170545377\r\n\r\n  \nbad\n5930933421"));
    QCOMPARE(list.size(), size_t(3));
    QCOMPARE(list[1].where, "line 4");
    QVERIFY(!list[1].problem.isEmpty());
    QCOMPARE(list[2].where, "line 5");
    QCOMPARE(list[2].isbn, "9785930933420");
}

void MarcFetchTest::z3950AndSruFillRecords_data()
{
    QTest::addColumn<QString>("target");
    QTest::addColumn<QString>("isbn");
    QTest::addColumn<QString>("file");
    QTest::addColumn<int>("index");
    // The record holds the ISBN-10 with no hyphens; the ISBN-13 is asked for.
    QTest::newRow("Z39.50, MARC 21") << "%1/marc21"
                                     << "9785930933420"
                                     << "pymarc_1251.dat" << 0;
    QTest::newRow("Z39.50, RUSMARC") << "%1/rusmarc"
                                     << "9785969103719"
                                     << "marcrecord_marcxml_1.xml" << 1;
    QTest::newRow("Z39.50, UNIMARC") << "tcp:%1/rusmarc"
                                     << "9788804406822"
                                     << "pymarc_testunimarc.dat" << 0;
    QTest::newRow("SRU, RUSMARC") << "http://%1/rusmarc"
                                  << "9785170545377"
                                  << "marcrecord_marcxml_1.xml" << 0;
    QTest::newRow("SRU, MARC 21") << "http://%1/marc21"
                                  << "9785947234923"
                                  << "pymarc_1251.dat" << 1;
}

void MarcFetchTest::z3950AndSruFillRecords()
{
    QFETCH(QString, target);
    QFETCH(QString, isbn);
    QFETCH(QString, file);
    QFETCH(int, index);
    REQUIRE_ZEBRA(address);
    TestCatalogue files;
    files.Create();
    const Run run = fetch(files, {target.arg(address)}, {isbn});
    QCOMPARE(run.reports.size(), size_t(1));
    QCOMPARE(int(run.reports[0].outcome), int(FetchOutcome::Added));
    QCOMPARE(run.summary.added, 1);
    QCOMPARE(files.Rows(), (std::vector<BookRow>{importedRow(file, index)}));
}

void MarcFetchTest::serversAreAskedInTurn()
{
    REQUIRE_ZEBRA(address);
    TestCatalogue files;
    files.Create();
    const QString marc21 = address + "/marc21";
    const QString rusmarc = "http://" + address + "/rusmarc";
    const Run run = fetch(files, {marc21, rusmarc}, {"9785930933420", "9785969103719"});
    QCOMPARE(run.reports[0].server, marc21);
    QCOMPARE(run.reports[1].server, rusmarc);
    QCOMPARE(files.Rows().size(), size_t(2));
}

void MarcFetchTest::notFoundIsReportedAndOthersGoOn()
{
    REQUIRE_ZEBRA(address);
    TestCatalogue files;
    files.Create();
    const Run run = fetch(files, {address + "/marc21"}, {"9780000000002", "9785930933420"});
    QCOMPARE(int(run.reports[0].outcome), int(FetchOutcome::NotFound));
    QCOMPARE(int(run.reports[1].outcome), int(FetchOutcome::Added));
    QCOMPARE(run.summary.notFound, 1);
    QCOMPARE(run.summary.added, 1);
    QCOMPARE(files.Rows().size(), size_t(1));
}

void MarcFetchTest::unreachableServers_data()
{
    QTest::addColumn<bool>("silent");
    QTest::addColumn<bool>("sru");
    QTest::addColumn<QString>("failure");
    QTest::newRow("closed port, Z39.50") << false << false << "Connect failed";
    QTest::newRow("closed port, SRU") << false << true << "Connect failed";
    QTest::newRow("silent peer, Z39.50") << true << false << "Timeout";
    QTest::newRow("silent peer, SRU") << true << true << "Timeout";
}

// The server fails the first ISBN and is not asked again; a server after it still answers.
void MarcFetchTest::unreachableServers()
{
    QFETCH(bool, silent);
    QFETCH(bool, sru);
    QFETCH(QString, failure);
    const SilentPeer peer;
    const int port = silent ? peer.Port() : closedPort();
    const QString target = sru ? QStringLiteral("http://127.0.0.1:%1/db").arg(port)
                               : QStringLiteral("127.0.0.1:%1/db").arg(port);
    QStringList servers{target};
    const QString address = zebraAddress();
    if (!address.isEmpty())
        servers.append(address + "/marc21");
    TestCatalogue files;
    files.Create();
    const Run run = fetch(files, servers, {"9780000000002", "9785930933420"}, 1);
    QCOMPARE(int(run.reports[0].outcome), int(FetchOutcome::Failed));
    QVERIFY2(run.reports[0].detail.startsWith(target + ": " + failure), qPrintable(run.reports[0].detail));
    if (address.isEmpty()) {
        QVERIFY2(run.reports[1].detail.startsWith(target +
                                                  ": not asked again after an earlier failure: " + failure),
                 qPrintable(run.reports[1].detail));
        QVERIFY(files.Rows().empty());
        return;
    }
    QCOMPARE(int(run.reports[1].outcome), int(FetchOutcome::Added));
    QCOMPARE(files.Rows().size(), size_t(1));
}

// Nothing is asked for a book the catalogue has: the closed port would fail otherwise.
void MarcFetchTest::bookInCatalogueIsNotAskedFor()
{
    TestCatalogue files;
    files.Create({{"", "", "", "Есть", "", "", "", "5-93093-342-1"}});
    const Run run = fetch(files, {QStringLiteral("127.0.0.1:%1/db").arg(closedPort())}, {"9785930933420"});
    QCOMPARE(int(run.reports[0].outcome), int(FetchOutcome::InCatalogue));
    QCOMPARE(run.summary.inCatalogue, 1);
    QCOMPARE(files.Rows().size(), size_t(1));
}

void MarcFetchTest::targetsAreChecked_data()
{
    QTest::addColumn<QString>("target");
    QTest::addColumn<bool>("good");
    QTest::newRow("Z39.50") << "z3950.loc.gov:7090/Voyager" << true;
    QTest::newRow("Z39.50 with tcp:") << "tcp:127.0.0.1:210/default" << true;
    QTest::newRow("SRU") << "http://lx2.loc.gov:210/LCDB" << true;
    QTest::newRow("no database") << "z3950.loc.gov:7090" << false;
    QTest::newRow("no port") << "z3950.loc.gov/Voyager" << false;
    QTest::newRow("another scheme") << "ftp://example.org/db" << false;
}

void MarcFetchTest::targetsAreChecked()
{
    QFETCH(QString, target);
    QFETCH(bool, good);
    const QString failure = FailureOf([&] { CheckFetchTarget(target); });
    QCOMPARE(failure == "<no failure>", good);
}

QTEST_APPLESS_MAIN(MarcFetchTest)
#include "tst_marcfetch.moc"

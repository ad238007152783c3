// Fetching records by ISBN: the scanner's ISBN list, a real Zebra server answering Z39.50 and
// SRU (started by scripts/start-zebra.sh; these cases skip themselves without it) that indexes
// ISBNs as the records write them, servers asked in turn, and the failures that must cost only
// their own ISBN: a closed port, a silent peer, a peer that dribbles its answer past the deadline.

#include "catalogue/Messages.h"
#include "catalogue/isbn/Isbn.h"
#include "catalogue/isbn/IsbnHyphenation.h"
#include "catalogue/isbn/IsbnList.h"
#include "catalogue/marc/IsbnLookup.h"
#include "catalogue/marc/MarcFetch.h"
#include "catalogue/marc/MarcImport.h"
#include "tests/support/MissingService.h"
#include "tests/support/TestCatalogue.h"
#include "tests/support/TestPeers.h"

#include <QFile>
#include <QtTest>
#include <future>
#include <yaz/zoom.h>

namespace {

QString data(const QString &name)
{
    return QStringLiteral(TEST_DATA_DIR "/") + name;
}

#define REQUIRE_ZEBRA(address)                                                                               \
    const QString address = ZebraAddress();                                                                  \
    if (address.isEmpty())                                                                                   \
        SKIP_WITHOUT_SERVICE("no Zebra server: run scripts/start-zebra.sh (scripts/test.sh does) or set "    \
                             "TOMARIY_ZEBRA=HOST:PORT");

// The number of records a server's database finds for one bare Bib-1 ISBN term.
int hitsFor(const QString &target, const QString &term)
{
    ZOOM_connection connection = ZOOM_connection_create(nullptr);
    ZOOM_connection_option_set(connection, "timeout", "10");
    ZOOM_connection_connect(connection, target.toUtf8().constData(), 0);
    const QByteArray query = QStringLiteral("@attr 1=7 \"%1\"").arg(term).toUtf8();
    ZOOM_resultset results = ZOOM_connection_search_pqf(connection, query.constData());
    const char *message = nullptr;
    const int error = ZOOM_connection_error(connection, &message, nullptr);
    const int hits = error ? -1 : int(ZOOM_resultset_size(results));
    ZOOM_resultset_destroy(results);
    ZOOM_connection_destroy(connection);
    return hits;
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

// The fuller record import-marc stores of record `index` of a test file, as the only record
// of a catalogue (key 1); none when the record has no fuller fields.
std::vector<QStringList> importedDetails(const QString &file, int index)
{
    TestCatalogue files;
    files.Create();
    ImportMarc(files.DatabasePath(), {data(file)});
    for (QStringList row : files.DetailsRows())
        if (row[0] == QString::number(index + 1)) {
            row[0] = QStringLiteral("1");
            return {row};
        }
    return {};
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
    void deadlineBoundsTheWholeAnswer_data();
    void deadlineBoundsTheWholeAnswer();
    void cancellingStopsAtOnce_data();
    void cancellingStopsAtOnce();
    void hostileSruAnswers_data();
    void hostileSruAnswers();
    void sruSchemaFallback_data();
    void sruSchemaFallback();
    void hyphenatedForms_data();
    void hyphenatedForms();
    void serverThatIndexesIsbnsAsWritten();
    void everyFailedServerIsSummed();
    void fetchedRecordsAreChecked_data();
    void fetchedRecordsAreChecked();
    void eachBookIsStoredAsItIsFound();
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
    // Its fuller record too, as import-marc stores it from the same record.
    QCOMPARE(files.DetailsRows(), importedDetails(file, index));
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
    QTest::newRow("closed port, Z39.50") << false << false << "could not connect to the server";
    QTest::newRow("closed port, SRU") << false << true << "could not connect to the server";
    QTest::newRow("silent peer, Z39.50") << true << false << "no whole answer within 1 s";
    QTest::newRow("silent peer, SRU") << true << true << "no whole answer within 1 s";
}

// The server fails the first ISBN and is not asked again; a server after it still answers.
void MarcFetchTest::unreachableServers()
{
    QFETCH(bool, silent);
    QFETCH(bool, sru);
    QFETCH(QString, failure);
    const SilentPeer peer;
    const int port = silent ? peer.Port() : ClosedPort();
    const QString target = sru ? QStringLiteral("http://127.0.0.1:%1/db").arg(port)
                               : QStringLiteral("127.0.0.1:%1/db").arg(port);
    QStringList servers{target};
    const QString address = ZebraAddress();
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
    const Run run = fetch(files, {QStringLiteral("127.0.0.1:%1/db").arg(ClosedPort())}, {"9785930933420"});
    QCOMPARE(int(run.reports[0].outcome), int(FetchOutcome::InCatalogue));
    QCOMPARE(run.summary.inCatalogue, 1);
    QCOMPARE(files.Rows().size(), size_t(1));
}

void MarcFetchTest::deadlineBoundsTheWholeAnswer_data()
{
    QTest::addColumn<bool>("sru");
    QTest::addColumn<QByteArray>("start");
    // A Z39.50 initResponse ([21], constructed) that declares 64 KiB and sends spaces.
    QTest::newRow("Z39.50") << false << QByteArray("\xb5\x84\x00\x01\x00\x00", 6);
    QTest::newRow("SRU, slow headers")
        << true << QByteArray("HTTP/1.1 200 OK\r\nContent-Type: text/xml\r\nX-Pad: ");
    QTest::newRow("SRU, slow body") << true
                                    << QByteArray("HTTP/1.1 200 OK\r\nContent-Type: text/xml\r\n"
                                                  "Content-Length: 100000\r\n\r\n<?xml");
}

// A server that keeps sending, a byte now and then, is given up at the deadline, and the next
// server is still asked.
void MarcFetchTest::deadlineBoundsTheWholeAnswer()
{
    QFETCH(bool, sru);
    QFETCH(QByteArray, start);
    const DribblingPeer peer(start);
    const QString target = sru ? QStringLiteral("http://127.0.0.1:%1/db").arg(peer.Port())
                               : QStringLiteral("127.0.0.1:%1/db").arg(peer.Port());
    TestCatalogue files;
    files.Create();
    const Run run = fetch(files, {target}, {"9785930933420"}, 2);
    QCOMPARE(int(run.reports[0].outcome), int(FetchOutcome::Failed));
    QCOMPARE(run.reports[0].detail, target + ": no whole answer within 2 s");
}

void MarcFetchTest::cancellingStopsAtOnce_data()
{
    QTest::addColumn<bool>("sru");
    QTest::addColumn<QByteArray>("start");
    QTest::newRow("Z39.50") << false << QByteArray("\xb5\x84\x00\x01\x00\x00", 6);
    QTest::newRow("SRU, reading the body") << true
                                           << QByteArray("HTTP/1.1 200 OK\r\nContent-Type: text/xml\r\n"
                                                         "Content-Length: 100000\r\n\r\n<?xml");
}

// The program's dialog closes while a server is still being asked: the asking ends at once,
// long before its deadline.
void MarcFetchTest::cancellingStopsAtOnce()
{
    QFETCH(bool, sru);
    QFETCH(QByteArray, start);
    DribblingPeer peer(start);
    const QString target = sru ? QStringLiteral("http://127.0.0.1:%1/db").arg(peer.Port())
                               : QStringLiteral("127.0.0.1:%1/db").arg(peer.Port());
    std::atomic<bool> cancel = false;
    auto asking =
        std::async(std::launch::async, [&] { return LookUpIsbn("9785930933420", {target}, 600, &cancel); });
    peer.WaitForClient();
    cancel = true;
    QCOMPARE(int(asking.get().outcome), int(IsbnLookup::Outcome::Cancelled));
}

void MarcFetchTest::hostileSruAnswers_data()
{
    QTest::addColumn<QByteArray>("body");
    QTest::addColumn<QString>("failure");
    const QByteArray open =
        "<?xml version=\"1.0\"?>\n<zs:searchRetrieveResponse xmlns:zs=\"http://www.loc.gov/zing/srw/\">";
    QByteArray attributes = open + "<zs:version";
    for (int i = 0; i < 200000; ++i)
        attributes += " a" + QByteArray::number(i) + "=\"x\"";
    attributes += ">1.2</zs:version></zs:searchRetrieveResponse>";
    // YAZ's own client parsed such an answer for minutes, past any deadline.
    QTest::newRow("200 000 attributes on one element")
        << attributes
        << "an element of the server's answer has more than 256 attributes; the answer was not read";
    QTest::newRow("entities in a document type")
        << "<?xml version=\"1.0\"?>\n<!DOCTYPE r [<!ENTITY e \"" + QByteArray(1000, 'x') + "\">]>\n" +
               open.mid(22) + "<zs:version>" + QByteArray("&e;").repeated(1000) +
               "</zs:version></zs:searchRetrieveResponse>"
        << "the server's answer declares a document type (<!DOCTYPE>), which SRU never needs; it was not "
           "read";
    QTest::newRow("more than any answer of one record")
        << open + "<zs:version>" + QByteArray(9 * 1024 * 1024, 'x') +
               "</zs:version></zs:searchRetrieveResponse>"
        << "the server's answer is larger than 8 MB; it was not read";
}

// An SRU answer that would cost minutes or gigabytes to parse is refused as it is read, long
// before the deadline.
void MarcFetchTest::hostileSruAnswers()
{
    QFETCH(QByteArray, body);
    QFETCH(QString, failure);
    const DribblingPeer peer("HTTP/1.1 200 OK\r\nContent-Type: text/xml\r\nContent-Length: " +
                             QByteArray::number(body.size()) + "\r\n\r\n" + body);
    const QString target = QStringLiteral("http://127.0.0.1:%1/db").arg(peer.Port());
    TestCatalogue files;
    files.Create();
    const Run run = fetch(files, {target}, {"9785930933420"}, 60);
    QCOMPARE(int(run.reports[0].outcome), int(FetchOutcome::Failed));
    QCOMPARE(run.reports[0].detail, target + ": " + failure);
}

void MarcFetchTest::sruSchemaFallback_data()
{
    const QByteArray marcxml =
        "<record xmlns=\"http://www.loc.gov/MARC21/slim\"><leader>00000nam a2200000   4500</leader>"
        "<datafield tag=\"020\" ind1=\" \" ind2=\" \"><subfield code=\"a\">9785930933420</subfield>"
        "</datafield><datafield tag=\"245\" ind1=\"1\" ind2=\"0\"><subfield code=\"a\">Book "
        "&amp; answer</subfield></datafield></record>";
    const QByteArray dublinCore = "<dc xmlns=\"http://purl.org/dc/elements/1.1/\"><title>Book</title></dc>";
    QTest::addColumn<QString>("schema"); // the one name the server knows
    QTest::addColumn<QByteArray>("record");
    QTest::addColumn<QString>("failure"); // empty: the book is added
    QTest::addColumn<QStringList>("asked");
    QTest::newRow("stock Zebra: MARCXML when no schema is named")
        << "" << marcxml << ""
        << QStringList{"marcxml", "info:srw/schema/1/marcxml-v1.1", "MARC21-xml", "", ""};
    QTest::newRow("MARCXML called MARC21-xml")
        << "MARC21-xml" << marcxml << ""
        << QStringList{"marcxml", "info:srw/schema/1/marcxml-v1.1", "MARC21-xml", "MARC21-xml"};
    QTest::newRow("MARCXML sent as text (string packing)")
        << "marcxml" << QByteArray(marcxml).replace("&", "&amp;").replace("<", "&lt;").replace(">", "&gt;")
        << "" << QStringList{"marcxml", "marcxml"};
    QTest::newRow("no schema named gives Dublin Core")
        << "" << dublinCore << "the server's record is not MARCXML"
        << QStringList{"marcxml", "info:srw/schema/1/marcxml-v1.1", "MARC21-xml", "", ""};
}

// A server that answers "Unknown schema for retrieval" to "marcxml" is asked again with the
// other names and with none; the name that worked is asked first for the next book.
void MarcFetchTest::sruSchemaFallback()
{
    QFETCH(QString, schema);
    QFETCH(QByteArray, record);
    QFETCH(QString, failure);
    QFETCH(QStringList, asked);
    const SruPeer peer({{schema, SruPeer::Answer(record)}});
    const QString target = QStringLiteral("http://127.0.0.1:%1/db").arg(peer.Port());
    for (int book = 0; book < 2; ++book) {
        TestCatalogue files;
        files.Create();
        const Run run = fetch(files, {target}, {"9785930933420"});
        if (failure.isEmpty()) {
            QCOMPARE(int(run.reports[0].outcome), int(FetchOutcome::Added));
            QCOMPARE(files.Rows()[0][3], "Book & answer");
        } else {
            QCOMPARE(run.reports[0].detail, target + ": " + failure);
        }
    }
    QCOMPARE(peer.Asked(), asked);
}

void MarcFetchTest::hyphenatedForms_data()
{
    QTest::addColumn<QString>("isbn");
    QTest::addColumn<QString>("thirteen");
    QTest::addColumn<QString>("ten");
    // As the books and the national library's records print them.
    QTest::newRow("Russia, two-digit registrant") << "9785170545377"
                                                  << "978-5-17-054537-7"
                                                  << "5-17-054537-1";
    QTest::newRow("Russia, six-digit registrant") << "9785903072521"
                                                  << "978-5-903072-52-1"
                                                  << "5-903072-52-6";
    QTest::newRow("Russia, five-digit registrant") << "9785947892321"
                                                   << "978-5-94789-232-1"
                                                   << "5-94789-232-4";
    QTest::newRow("English, seven-digit registrant") << "9780967621203"
                                                     << "978-0-9676212-0-3"
                                                     << "0-9676212-0-8";
    QTest::newRow("979, no ISBN-10") << "9791090636071"
                                     << "979-10-90636-07-1"
                                     << "";
    QTest::newRow("group with no registrants assigned") << "9786110000000"
                                                        << ""
                                                        << "";
}

void MarcFetchTest::hyphenatedForms()
{
    QFETCH(QString, isbn);
    QFETCH(QString, thirteen);
    QFETCH(QString, ten);
    QCOMPARE(HyphenatedIsbn13(isbn), thirteen);
    QCOMPARE(HyphenatedIsbn10(isbn), ten);
}

// The test server indexes 010$a as written, with hyphens, in Zebra's stock word index: the bare
// digits find nothing there, and fetch still finds the book by its written form.
void MarcFetchTest::serverThatIndexesIsbnsAsWritten()
{
    REQUIRE_ZEBRA(address);
    const QString rusmarc = address + "/rusmarc";
    QCOMPARE(hitsFor(rusmarc, "9785170545377"), 0);
    QCOMPARE(hitsFor(rusmarc, "978-5-17-054537-7"), 1);
    TestCatalogue files;
    files.Create();
    const Run run = fetch(files, {rusmarc, "http://" + rusmarc}, {"9785170545377", "9785903072521"});
    QCOMPARE(int(run.reports[0].outcome), int(FetchOutcome::Added));
    QCOMPARE(run.reports[0].server, rusmarc);
    QCOMPARE(int(run.reports[1].outcome), int(FetchOutcome::Added));
    QCOMPARE(files.Rows().size(), size_t(2));
}

// A server that failed is listed with how often, even where a later one found every book.
void MarcFetchTest::everyFailedServerIsSummed()
{
    REQUIRE_ZEBRA(address);
    const QString closed = QStringLiteral("127.0.0.1:%1/db").arg(ClosedPort());
    TestCatalogue files;
    files.Create();
    const Run run = fetch(files, {closed, address + "/marc21"}, {"9785930933420", "9785947234923"});
    QCOMPARE(run.summary.added, 2);
    QCOMPARE(run.summary.failures.size(), size_t(1));
    QCOMPARE(run.summary.failures[0].server, closed);
    QCOMPARE(run.summary.failures[0].count, 2);
    QVERIFY2(run.summary.failures[0].last.contains("could not connect to the server"),
             qPrintable(run.summary.failures[0].last));
}

// The "checks" database of the test server holds records found by an ISBN that a fetch must
// not store as they come (tests/marc/data/fetch_checks.mrc): the server finds a record that
// names the ISBN asked only as cancelled (020$z), one that has it as its EAN (024$a) and no
// ISBN, one with right-to-left override marks, one with bytes that are not UTF-8.
void MarcFetchTest::fetchedRecordsAreChecked_data()
{
    QTest::addColumn<QString>("isbn");
    QTest::addColumn<BookRow>("stored"); // empty: nothing stored
    QTest::addColumn<QString>("said");   // the report's detail, or a note on the record
    const QString null = QStringLiteral("<null>");
    QTest::newRow("another book") << "9785900000022" << BookRow()
                                  << "the server sent another book (ISBN 9785900000015); not stored";
    QTest::newRow("no ISBN: the one asked")
        << "9785900000039"
        << BookRow{null, null, null, "A book without ISBN", null, null, null, "978-5-900000-03-9"}
        << QString();
    QTest::newRow("bidirectional marks taken out")
        << "9785900000046"
        << BookRow{null, null, "Doe J.", "Override text here", null, null, null, "9785900000046"}
        << QString();
    QTest::newRow("bytes that are not UTF-8 noted")
        << "9785900000053" << BookRow{null, null, null, QString::fromUtf8("Bad bytes \uFFFD( here"),
                                      null, null, null, "9785900000053"}
        << "bytes that are not UTF-8 text were replaced";
}

void MarcFetchTest::fetchedRecordsAreChecked()
{
    QFETCH(QString, isbn);
    QFETCH(BookRow, stored);
    QFETCH(QString, said);
    REQUIRE_ZEBRA(address);
    TestCatalogue files;
    files.Create();
    const Run run = fetch(files, {address + "/checks"}, {isbn});
    QCOMPARE(run.reports.size(), size_t(1));
    if (stored.isEmpty()) {
        QCOMPARE(int(run.reports[0].outcome), int(FetchOutcome::Failed));
        QCOMPARE(run.reports[0].detail, address + "/checks: " + said);
        QVERIFY(files.Rows().empty());
        return;
    }
    QCOMPARE(int(run.reports[0].outcome), int(FetchOutcome::Added));
    QCOMPARE(files.Rows(), std::vector<BookRow>{stored});
    QStringList notes;
    for (const SkippedRow &note : run.summary.notes)
        notes.append(note.reason);
    QCOMPARE(notes, said.isEmpty() ? QStringList() : QStringList{said});
}

// A book reported added is in the file at once, and while the next is asked for, another
// program stores into the same catalogue without waiting for a lock.
void MarcFetchTest::eachBookIsStoredAsItIsFound()
{
    REQUIRE_ZEBRA(address);
    DribblingPeer slow(QByteArray("\xb5\x84\x00\x01\x00\x00", 6));
    TestCatalogue files;
    files.Create();
    FetchOptions options;
    options.servers = {address + "/marc21", QStringLiteral("127.0.0.1:%1/db").arg(slow.Port())};
    options.timeoutSeconds = 3;
    std::vector<size_t> rowsWhenReported;
    FetchRecords(files.DatabasePath(), {"9785930933420", "9780000000002"}, options, [&](const FetchReport &) {
        rowsWhenReported.push_back(files.Rows().size());
        // Fails the test with "database is locked" while a write lock is held.
        if (rowsWhenReported.size() == 1)
            files.Execute(QStringLiteral("INSERT INTO Main (\"Название\") VALUES ('Набрано рядом')"));
    });
    QCOMPARE(rowsWhenReported, (std::vector<size_t>{1, 2}));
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

// SRU servers are read through Qt Network, which needs the application object.
QTEST_GUILESS_MAIN(MarcFetchTest)
#include "tst_marcfetch.moc"

// Times a stocktaking of 100 000 copies. A hand scanner's file of 100 000 scans loaded into the
// stocktaking and its report written as CSV, by the tool as a librarian runs it, on two cores
// (taskset -c 0,1; target under 2 s for both together), beside a plain read of the same file.
// Then one scan at a workstation, stored and answered with the 100 000 scans already in the
// stocktaking (target under 50 ms from a file, under 100 ms from a PostgreSQL server), beside
// a bare insert of one scan's row in the same catalogue.

#include "BenchServer.h"
#include "GenerateCatalogue.h"
#include "catalogue/server/ServerCatalogue.h"
#include "catalogue/store/CatalogueAddress.h"
#include "catalogue/store/CatalogueStore.h"
#include "catalogue/store/StoredStocktaking.h"
#include "platform/data/postgres/PgConnection.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <algorithm>
#include <cstdio>
#include <sqlite3.h>

namespace {

// Builds one catalogue, times the tool on copies of it, then times single scans against bare
// inserts, first on a file and then on a server. Copy numbers double as barcodes, and singleScans
// takes the hundredths that the scanner's file leaves out. loadAndReport has to run before the
// file's single scans, because main passes them the catalogue it filled. onServer starts again
// from the books alone and fills its own database.
constexpr int kCopies = 100000, kBooks = 20000, kSingleScans = 200;

const QString kTool = QStringLiteral(TOOL_PATH);

// One batch of the main fund holding every copy, spread over the books.
AccountsSnapshot generatedAccounts()
{
    AccountsSnapshot accounts;
    Batch batch;
    batch.id = 1;
    batch.date = QDate(2020, 9, 1);
    batch.source = QStringLiteral("поставщик");
    batch.record = 1;
    for (qint64 inventory = 1; inventory <= kCopies; ++inventory) {
        Copy copy;
        copy.inventory = inventory;
        copy.barcode = QString::number(inventory);
        // Spreads the copies evenly: the remainder runs from 0 to 19999, so the keys run from 1 to
        // 20000 and each book gets five copies. Copy 1 goes to book 2, copy 20000 to book 1.
        copy.book = 1 + inventory % kBooks;
        copy.batch = 1;
        copy.price = Money::FromKopecks(25000 + inventory % 1000);
        copy.place = inventory % 3 == 0 ? QStringLiteral("читальный зал") : QStringLiteral("абонемент");
        accounts.copies.push_back(copy);
        batch.recorded.Add(copy.price, true);
    }
    // Added after the loop because push_back stores a copy of the batch; added earlier, it would
    // lack the totals.
    accounts.batches.push_back(batch);
    return accounts;
}

void writeAccounts(CatalogueStore &store)
{
    const std::unique_ptr<StoreTransaction> transaction = store.Begin();
    store.Accounts().WriteAll(generatedAccounts());
    transaction->Commit();
}

// The hand scanner's file: every copy but each hundredth, then a thousand labels nobody gave.
QByteArray scannerFile()
{
    QByteArray text;
    // This loop writes 99 000 lines and the next one 1000, so the file has kCopies lines. The
    // second loop's numbers start at 900000, above the highest barcode, and match no copy.
    for (int inventory = 1; inventory <= kCopies; ++inventory)
        if (inventory % 100 != 0)
            text += QByteArray::number(inventory) + "\r\n";
    for (int unknown = 0; unknown < kCopies / 100; ++unknown)
        text += QByteArray::number(900000 + unknown) + "\r\n";
    return text;
}

double seconds(const QElapsedTimer &timer)
{
    return double(timer.nsecsElapsed()) / 1e9;
}

// Seconds of one run of the tool on two cores, which must succeed.
double toolSeconds(const QStringList &arguments)
{
    // Looked up once, before the timer starts, so the search is not timed. Where taskset is
    // missing, the tool runs on whatever cores the system gives it.
    static const bool pinned = !QStandardPaths::findExecutable(QStringLiteral("taskset")).isEmpty();
    QProcess tool;
    QElapsedTimer timer;
    timer.start();
    if (pinned)
        tool.start(QStringLiteral("taskset"), QStringList{"-c", "0,1", kTool} + arguments);
    else
        tool.start(kTool, arguments);
    // Waits up to five minutes. waitForFinished also returns false for a tool that could not be
    // started, so that ends here too.
    if (!tool.waitForFinished(300000) || tool.exitCode() != 0)
        qFatal("%s failed: %s", qPrintable(arguments.join(u' ')), tool.readAllStandardError().constData());
    return seconds(timer);
}

// The plain read: the file's bytes and its lines, as the scan's first step reads them.
double plainReadSeconds(const QString &path)
{
    QElapsedTimer timer;
    timer.start();
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        qFatal("cannot read %s", qPrintable(path));
    // The text ends in a line feed, so split gives one empty part more than there are lines: 100
    // 001 for 100 000.
    const qsizetype lines = QString::fromUtf8(file.readAll()).split(u'\n').size();
    if (lines < kCopies)
        qFatal("the scanner's file is short");
    return seconds(timer);
}

// Sorts its own copy, so the caller's times keep their order. An even count gives the upper of the
// two middle values, index 100 of 200. The list must not be empty.
double median(std::vector<double> values)
{
    std::sort(values.begin(), values.end());
    return values[values.size() / 2];
}

// Milliseconds of each of kSingleScans scans stored and answered at a workstation.
std::vector<double> singleScans(CatalogueStore &store)
{
    // One session serves all the scans and is made before any timing, so the cost of making it is
    // in no figure.
    StocktakingSession session(store);
    std::vector<double> times;
    QElapsedTimer timer;
    for (int i = 0; i < kSingleScans; ++i) {
        // Barcodes 100, 200 up to 20000, absent from the scanner's file, so each is its copy's
        // first scan. kSingleScans may not exceed kCopies / 100, or the barcodes run past the last
        // copy.
        const StocktakingScan scan{QString::number(100 * (i + 1)), QDateTime::currentDateTimeUtc(),
                                   QStringLiteral("абонемент-1"), QStringLiteral("абонемент")};
        timer.restart();
        const std::vector<StocktakingSession::Answer> answers = session.Take({scan});
        times.push_back(double(timer.nsecsElapsed()) / 1e6);
        if (answers.empty() || !answers.back().answer.copy)
            qFatal("a scan was not answered with its copy");
    }
    return times;
}

// The same row goes in at every turn, under stocktaking number 1. Quoted identifiers keep their
// capitals in PostgreSQL and SQLite reads them too, so one text serves both.
const char *const kBareInsert = "INSERT INTO \"StocktakingScans\" (\"Stocktaking\", \"Text\", \"Time\", "
                                "\"Workstation\", \"Place\") VALUES (1, '4242', '2027-03-01T10:00:00.000Z', "
                                "'абонемент-1', 'абонемент')";

std::vector<double> bareFileInserts(const QString &path)
{
    sqlite3 *db = nullptr;
    sqlite3_open(QFile::encodeName(path).constData(), &db);
    std::vector<double> times;
    QElapsedTimer timer;
    for (int i = 0; i < kSingleScans; ++i) {
        timer.restart();
        // No transaction is open, so SQLite commits each insert by itself and the time includes
        // that commit.
        if (sqlite3_exec(db, kBareInsert, nullptr, nullptr, nullptr) != SQLITE_OK)
            qFatal("bare insert: %s", sqlite3_errmsg(db));
        times.push_back(double(timer.nsecsElapsed()) / 1e6);
    }
    sqlite3_close(db);
    return times;
}

std::vector<double> bareServerInserts(const QString &connection)
{
    PgConnection librarian(connection, PgSessionLimits{});
    std::vector<double> times;
    QElapsedTimer timer;
    for (int i = 0; i < kSingleScans; ++i) {
        timer.restart();
        librarian.ExecuteScript(QString::fromUtf8(kBareInsert));
        times.push_back(double(timer.nsecsElapsed()) / 1e6);
    }
    return times;
}

void printScans(const char *where, const std::vector<double> &scans, const std::vector<double> &inserts,
                int target)
{
    std::printf("one scan stored and answered, %s: median %.2f ms, slowest %.2f ms (target < %d ms); "
                "a bare insert of its row: median %.2f ms\n",
                where, median(scans), *std::max_element(scans.begin(), scans.end()), target, median(inserts));
}

// The load and report by the tool, best of three on fresh copies of `catalogue`.
QString loadAndReport(const QTemporaryDir &dir, const QString &catalogue, const QString &scans)
{
    // The run with the smallest sum wins, and its own two times are printed: 0.9 + 0.5 beats 0.7 +
    // 0.8, though the second scan was faster. The 1e9 lets the first run replace it.
    double best = 1e9, bestScan = 0, bestReport = 0;
    QString last;
    for (int run = 0; run < 3; ++run) {
        last = dir.filePath(QStringLiteral("run-%1.mdb").arg(run));
        QFile::copy(catalogue, last);
        toolSeconds({"stocktake", last, "start"});
        const double scan = toolSeconds({"stocktake", last, "scan", scans});
        const double report = toolSeconds(
            {"stocktake", last, "report", dir.filePath(QStringLiteral("report-%1.csv").arg(run))});
        if (scan + report < best)
            best = scan + report, bestScan = scan, bestReport = report;
    }
    std::printf(
        "tomariy-catalogue stocktake scan of %d scans + report to CSV over %d copies, 2 cores: %.3f s "
        "(scan %.3f s, report %.3f s; target < 2 s)\n",
        kCopies, kCopies, best, bestScan, bestReport);
    // All three files went through the same commands, so the last serves the single scans as well
    // as the fastest would.
    return last;
}

void onServer(const QString &booksFile, const QByteArray &scans)
{
    if (!QFile::exists(QStringLiteral("/usr/lib/postgresql/15/bin/postgres"))) {
        std::printf("server: skipped, PostgreSQL 15 is not installed (scripts/install-deps.sh --tests)\n");
        return;
    }
    // Declared before the store, so it is destroyed after it and the store does not outlive its
    // server.
    BenchServer server;
    if (!server.Started())
        qFatal("no server to measure on");
    // Sent through the postgres database, since bench does not exist yet. The temporary connection
    // object ends with this statement.
    PgConnection(server.Admin("postgres"), PgSessionLimits{10, 0, 10000})
        .ExecuteScript("CREATE DATABASE bench");
    if (QProcess::execute(kTool, {"server-init", server.Admin("bench")}) != 0)
        qFatal("server-init failed");
    CopyFileToServer(booksFile, server.Role("librarian"), true, {});
    const std::unique_ptr<CatalogueStore> store =
        OpenCatalogueStore(CatalogueAddress::Server(server.Role("librarian")));
    writeAccounts(*store);
    StartStocktaking(*store, QDate::currentDate(), {});
    QElapsedTimer timer;
    timer.start();
    StoreScans(*store,
               ScansFromFile(scans, QDateTime::currentDateTimeUtc(), QStringLiteral("абонемент-1"), {}));
    std::printf("server: %d scans of a hand scanner's file stored: %.3f s\n", kCopies, seconds(timer));
    printScans("from the server", singleScans(*store), bareServerInserts(server.Role("librarian")), 100);
}

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication application(argc, argv);
    QTemporaryDir dir;
    // books stays without accounts because onServer copies it to the server; catalogue gets the
    // accounts and is the source of the tool's three files.
    const QString books = dir.filePath(QStringLiteral("books.mdb")),
                  catalogue = dir.filePath(QStringLiteral("catalogue.mdb"));
    GenerateCatalogue(books, kBooks);
    QFile::copy(books, catalogue);
    // The temporary store is released at the end of this statement, before loadAndReport copies
    // the file.
    writeAccounts(*OpenCatalogueStore(CatalogueAddress(catalogue)));
    const QByteArray scans = scannerFile();
    const QString scansPath = dir.filePath(QStringLiteral("scanner.txt"));
    QFile file(scansPath);
    if (!file.open(QIODevice::WriteOnly) || file.write(scans) != scans.size())
        qFatal("cannot write the scanner's file");
    // Closing flushes what QFile still buffers; the plain reads and the tool need the whole file.
    file.close();

    double plain = 1e9;
    for (int run = 0; run < 3; ++run)
        plain = std::min(plain, plainReadSeconds(scansPath));
    const QString loaded = loadAndReport(dir, catalogue, scansPath);
    std::printf("a plain read of the same file (baseline): %.3f s\n", plain);

    printScans("from a file", singleScans(*OpenCatalogueStore(CatalogueAddress(loaded))),
               bareFileInserts(loaded), 50);
    onServer(books, scans);
    return 0;
}

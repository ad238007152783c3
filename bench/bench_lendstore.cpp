// Times the lending desk's store over a generated school library of 2 000 readers, 50 000 copies
// and 200 000 loans of history, in a catalogue file and on a server: opening the desk's snapshot
// (readers, loans, accounts, and the index over them) beside a bare read of the loans' rows, and
// one scan answered and its loan stored in a transaction of its own (targets: under 50 ms from a
// file, under 100 ms from a server) beside a bare insert of one row in a transaction, the
// engine's floor. Starts a throw-away server of its own with scripts/start-postgres.sh.

#include "BenchServer.h"
#include "GenerateCatalogue.h"
#include "catalogue/lending/LendingDesk.h"
#include "catalogue/server/ServerCatalogue.h"
#include "catalogue/store/CatalogueAddress.h"
#include "catalogue/store/CatalogueStore.h"
#include "catalogue/store/StoredAccounts.h"
#include "platform/data/postgres/PgConnection.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <algorithm>
#include <cstdio>
#include <sqlite3.h>

namespace {

// The counts hang together with literals in generatedRowsSql: its two Batches rows carry 40000 and
// 10000, the split of 50000 copies by i % 5, so they must change with kCopies. On the server (i -
// 1) * 7919 is worked out in 32-bit integers; 200000 loans reach about 1.58 billion, and somewhat
// above 271000 loans it would overflow.
constexpr int kBooks = 5000, kReaders = 2000, kCopies = 50000, kLoans = 200000, kScans = 200;

double milliseconds(QElapsedTimer &timer)
{
    // nsecsElapsed keeps the fraction that elapsed() would cut to whole milliseconds. The timer
    // runs on, so a new measurement needs a restart first.
    return double(timer.nsecsElapsed()) / 1e6;
}

// No id is set here. The generated loans name readers 1 to kReaders, so they count on a fresh
// catalogue numbering these from 1, and timeTheDesk works with the readers as read back from the
// store.
std::vector<Reader> generatedReaders()
{
    const char *const surnames[] = {"Иванов",  "Петрова",   "Сидоров", "Ёлкина",
                                    "Абрамов", "Кузнецова", "Орлов"};
    std::vector<Reader> readers;
    for (int r = 1; r <= kReaders; ++r) {
        Reader reader;
        reader.card = QStringLiteral("R%1").arg(r, 6, 10, QLatin1Char('0'));
        reader.surname = QString::fromUtf8(surnames[r % 7]) + QString::number(r);
        reader.name = QStringLiteral("Мария");
        // The year runs from 1 to 11 and the letter over А, Б, В: for r = 25 the year is 1 + 3 = 4
        // and the letter is А + 2, which gives 4В.
        reader.group = QStringLiteral("%1%2").arg(1 + r % 11).arg(QChar(u'А' + r / 11 % 3));
        readers.push_back(reader);
    }
    return readers;
}

// The batches, copies (a fifth of them textbooks) and ten years of loans, all returned but the
// last 3 000, written straight into the tables: `day` writes the day `days` after 2017-01-09.
QString generatedRowsSql(const std::function<QString(const QString &days)> &day)
{
    // A recursive query that yields i = 1 to %1. It stands in front of a SELECT, so each INSERT
    // makes its rows inside the engine.
    const QString numbers =
        QStringLiteral("WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < %1) ");
    // Batches come first, then the copies that name them, then the loans. In the formulas %%
    // becomes a plain % after arg() has filled the markers. Copy 10 gets key 11, batch 2 and fund
    // 1. Loan 1 is issued on 2017-01-09, due on 01-23 and returned on 01-16. Loans above 197000
    // keep a null Returned; as 7919 shares no factor with 50000, those 3000 fall on different
    // copies, so no copy is out twice.
    return QStringLiteral(
               "INSERT INTO \"Batches\" VALUES (1, '2015-01-10', 2015, 'поставщик', '', 0, 1, 40000, 0, 0, "
               "0), (2, '2015-01-10', 2015, 'поставщик', '', 1, 1, 10000, 0, 0, 0); ") +
           QStringLiteral(
               "INSERT INTO \"Copies\" (\"Inventory\", \"Barcode\", \"Key\", \"Batch\", \"Price\", "
               "\"OnBalance\", \"Fund\", \"Place\", \"Note\") ") +
           numbers.arg(kCopies) +
           QStringLiteral(
               "SELECT i, CAST(i AS TEXT), 1 + i %% %1, CASE WHEN i %% 5 = 0 THEN 2 ELSE 1 END, 30000, 1, "
               "CASE WHEN i %% 5 = 0 THEN 1 ELSE 0 END, '', '' FROM n; ")
               .arg(kBooks)
               .replace(QStringLiteral("%%"), QStringLiteral("%")) +
           QStringLiteral(
               "INSERT INTO \"Loans\" (\"Copy\", \"Reader\", \"Issued\", \"Due\", \"Returned\", \"Note\", "
               "\"Override\") ") +
           numbers.arg(kLoans) +
           QStringLiteral(
               "SELECT 1 + (i - 1) * 7919 %% %1, 1 + (i - 1) * 31 %% %2, %3, %4, CASE WHEN i <= %5 THEN "
               "%6 END, '', '' FROM n")
               .arg(kCopies)
               .arg(kReaders)
               .arg(day(QStringLiteral("(i - 1) * 3650 / %1").arg(kLoans)),
                    day(QStringLiteral("(i - 1) * 3650 / %1 + 14").arg(kLoans)))
               .arg(kLoans - 3000)
               .arg(day(QStringLiteral("(i - 1) * 3650 / %1 + 7").arg(kLoans)))
               .replace(QStringLiteral("%%"), QStringLiteral("%"));
}

// Must run before generatedRowsSql's rows go in, because the loans refer to these readers.
void addReaders(CatalogueStore &store)
{
    const std::unique_ptr<StoreTransaction> transaction = store.Begin();
    store.Lending().AddReaders(generatedReaders());
    transaction->Commit();
}

// Times are in milliseconds unless noted. A field left at 0 was not measured, and print relies on
// that for librarianCopy.
struct Figures {
    double opening = 0, bareRead = 0, scanMean = 0, scanWorst = 0, bareInsert = 0;
    double librarianCopy = 0, readerCopy = 0; // a server's copy into a file, in seconds
};

// The desk opened over `store`, then kScans scans of a reader's card and a copy that is in, each
// answered and its loan stored in a transaction of its own, as the desk does.
void timeTheDesk(CatalogueStore &store, Figures &figures)
{
    QElapsedTimer timer;
    timer.start();
    LendingSnapshot snapshot;
    {
        // One transaction spans the three reads, so readers, loans and accounts belong together.
        // It ends before the index is built, but the opening time covers both.
        const std::unique_ptr<StoreTransaction> reading = store.BeginSnapshot();
        snapshot.readers = store.Lending().Readers();
        snapshot.loans = store.Lending().Loans();
        snapshot.accounts = ReadAccountsInTransaction(store);
        reading->Commit();
    }
    LendingIndex index(snapshot);
    figures.opening = milliseconds(timer);
    // A failed statement in onFile's script is only reported, so this count shows when the figures
    // below rest on a smaller library.
    if (snapshot.loans.size() != size_t(kLoans) || snapshot.readers.size() != size_t(kReaders))
        std::fprintf(stderr, "the library was not generated whole\n");

    const LendingSettings settings;
    const QDate today(2026, 12, 28);
    double total = 0;
    int stored = 0;
    for (int s = 0; s < kScans; ++s) {
        // With 200 scans, s * 7 stays below 2000, so each scan has a different reader. The
        // reference remains valid while loans are added, since snapshot.readers does not grow.
        const Reader &reader = snapshot.readers[size_t(s * 7 % kReaders)];
        qint64 inventory = 1 + qint64(s) * 211 % kCopies;
        // Steps past copies that are out, those lent by earlier scans included, because Apply has
        // told the index of them. It runs before the restart, so the search is not counted.
        while (index.OpenLoanOf(inventory))
            ++inventory;
        timer.restart();
        // Many of the generated readers are at the limit or overdue: the librarian's word lends anyway.
        const CopyDecision decision =
            DecideCopy(index, settings, reader, QString::number(inventory), today, QStringLiteral("замер"));
        // A refused scan would cost only the decision and pull the mean down, which is why the
        // stored loans are counted and checked after the loop.
        if (decision.kind == CopyDecision::Kind::Issue) {
            Loan loan = decision.loan;
            const std::unique_ptr<StoreTransaction> transaction = store.Begin();
            // The id comes from the store, and the loan must have it before it joins the snapshot.
            loan.id = store.Lending().AddLoan(loan);
            transaction->Commit();
            // The loan enters memory only after the commit, so the snapshot does not get ahead of
            // the store if storing throws.
            snapshot.loans.push_back(loan);
            // Apply takes a position in snapshot.loans, so the loan has to be pushed first.
            index.Apply(snapshot.loans.size() - 1);
            ++stored;
        }
        const double one = milliseconds(timer);
        total += one;
        figures.scanWorst = std::max(figures.scanWorst, one);
    }
    figures.scanMean = total / kScans;
    if (stored != kScans)
        std::fprintf(stderr, "only %d of %d scans lent their copy\n", stored, kScans);
}

Figures onFile(const QString &path)
{
    GenerateCatalogue(path, kBooks);
    // The store is held for this statement only; the rows that follow are written through a plain
    // SQLite connection.
    addReaders(*OpenCatalogueStore(CatalogueAddress(path)));
    sqlite3 *db = nullptr;
    sqlite3_open(QFile::encodeName(path).constData(), &db);
    auto run = [db](const QString &sql) {
        char *error = nullptr;
        if (sqlite3_exec(db, sql.toUtf8().constData(), nullptr, nullptr, &error) != SQLITE_OK)
            std::fprintf(stderr, "%s\n", error);
        // On success error is still null, which sqlite3_free accepts and ignores.
        sqlite3_free(error);
    };
    // SQLite adds days through a text modifier such as '+7 days'. The brackets round %1 are needed
    // because || binds tighter than the arithmetic in the expression.
    run(QStringLiteral("BEGIN; ") + generatedRowsSql([](const QString &days) {
            return QStringLiteral("date('2017-01-09', '+' || (%1) || ' days')").arg(days);
        }) +
        QStringLiteral("; CREATE TABLE \"BenchBare\" (\"Value\" INTEGER); COMMIT"));

    Figures figures;
    timeTheDesk(*OpenCatalogueStore(CatalogueAddress(path)), figures);
    QElapsedTimer timer;
    timer.start();
    sqlite3_stmt *select = nullptr;
    // Read after the desk's run, so the table also holds the loans that the scans stored.
    sqlite3_prepare_v2(db, "SELECT * FROM \"Loans\"", -1, &select, nullptr);
    qint64 rows = 0;
    while (sqlite3_step(select) == SQLITE_ROW)
        rows += sqlite3_column_int64(select, 1) > 0;
    sqlite3_finalize(select);
    figures.bareRead = milliseconds(timer);
    timer.restart();
    // Each row has a commit of its own, as each scanned loan does; one shared transaction would
    // hide that cost.
    for (int i = 0; i < kScans; ++i)
        run(QStringLiteral("BEGIN IMMEDIATE; INSERT INTO \"BenchBare\" VALUES (%1); COMMIT").arg(i));
    figures.bareInsert = milliseconds(timer) / kScans;
    sqlite3_close(db);
    return figures;
}

Figures onServer(const BenchServer &server)
{
    {
        PgConnection admin(server.Admin("postgres"), PgSessionLimits{10, 0, 10000});
        // CREATE DATABASE cannot run inside a transaction block, and bench does not exist yet, so
        // it is sent alone over a connection to the postgres database.
        admin.ExecuteScript("CREATE DATABASE bench");
    }
    // Expects the tool's binary in the benchmark's own folder. execute waits for it to end, so the
    // copy below starts only afterwards.
    QProcess::execute(QCoreApplication::applicationDirPath() + "/tomariy-catalogue",
                      {"server-init", server.Admin("bench")});
    QTemporaryDir books;
    GenerateCatalogue(books.filePath("db.mdb"), kBooks);
    CopyFileToServer(books.filePath("db.mdb"), server.Role("librarian"), true, {});
    const CatalogueAddress address = CatalogueAddress::Server(server.Role("librarian"));
    addReaders(*OpenCatalogueStore(address));
    {
        PgConnection admin(server.Admin("bench"), PgSessionLimits{10, 0, 100000});
        // The admin creates BenchBare and owns it; without the GRANT the librarian's bare inserts
        // further down would be refused.
        admin.ExecuteScript(
            QStringLiteral("BEGIN; ") + generatedRowsSql([](const QString &days) {
                // In PostgreSQL a date plus an integer is a date that many days later, so no text
                // modifier is needed.
                return QStringLiteral("(date '2017-01-09' + (%1))").arg(days);
            }) +
            QStringLiteral(
                "; CREATE TABLE \"BenchBare\" (\"Value\" integer); GRANT INSERT ON \"BenchBare\" TO "
                "librarian; COMMIT"));
        // VACUUM is not allowed in a transaction block, so it follows the COMMIT as a script of
        // its own. ANALYZE gives the planner statistics on the new rows before anything is timed.
        admin.ExecuteScript(QStringLiteral("VACUUM ANALYZE"));
    }
    Figures figures;
    timeTheDesk(*OpenCatalogueStore(address), figures);
    PgConnection librarian(server.Role("librarian"), PgSessionLimits{10, 0, 10000});
    QElapsedTimer timer;
    timer.start();
    const PgResult rows = librarian.Execute(QStringLiteral("SELECT * FROM \"Loans\""));
    figures.bareRead = rows.Rows() > 0 ? milliseconds(timer) : 0;
    timer.restart();
    for (int i = 0; i < kScans; ++i)
        librarian.ExecuteScript(
            QStringLiteral("BEGIN; INSERT INTO \"BenchBare\" VALUES (%1); COMMIT").arg(i));
    figures.bareInsert = milliseconds(timer) / kScans;

    // The daily backup's work: the librarian's copy carries the readers and loans, the reader's
    // (the books and copies only) is its baseline.
    QTemporaryDir copies;
    for (const char *role : {"librarian", "reader"}) {
        timer.restart();
        // Each role writes a file named after itself. The conditional below picks the field to
        // assign to, and std::string makes the comparison one of text, not of pointers.
        CopyServerToFile(server.Role(role), copies.filePath(QString::fromLatin1(role) + ".mdb"), {});
        (role == std::string("reader") ? figures.readerCopy : figures.librarianCopy) =
            milliseconds(timer) / 1000;
    }
    return figures;
}

// The target is only printed beside the figures; missing it changes neither the output nor the
// exit code.
void print(const char *where, const Figures &figures, double target)
{
    std::printf("%s: opening the desk (%d readers, %d loans, %d copies): %.0f ms; a bare read of the loans: "
                "%.0f ms\n",
                where, kReaders, kLoans, kCopies, figures.opening, figures.bareRead);
    std::printf("%s: a scan answered and its loan stored: %.2f ms on average, %.2f ms at worst (target under "
                "%.0f ms); a bare insert in a transaction: %.2f ms\n",
                where, figures.scanMean, figures.scanWorst, target, figures.bareInsert);
    // Only onServer fills the copy times, so the file's report leaves this line out.
    if (figures.librarianCopy > 0)
        std::printf(
            "%s: copy into a file with the readers and loans (the librarian's backup): %.1f s; without "
            "them (the reader's): %.1f s\n",
            where, figures.librarianCopy, figures.readerCopy);
}

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication application(argc, argv);
    QTemporaryDir dir;
    print("file", onFile(dir.filePath("db.mdb")), 50);

    // Without PostgreSQL the file's figures still count as a full run and the exit code is 0,
    // whereas a server that does not start ends it with 1.
    if (!QFile::exists(QStringLiteral("/usr/lib/postgresql/15/bin/psql"))) {
        std::printf("server: skipped, PostgreSQL 15 is not installed (scripts/install-deps.sh --tests "
                    "installs it)\n");
        return 0;
    }
    BenchServer server;
    if (!server.Started())
        return 1;
    print("server", onServer(server), 100);
    return 0;
}

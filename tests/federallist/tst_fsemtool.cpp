// The tool's commands of the check against the Federal list, run as a librarian runs them, on a
// file and on a server: a load kept as a version and a file equal to it stored again never, the
// new and changed entries said, the check's candidates in exactly their columns with a journal
// entry numbered on, the journal written, bad file names refused with nothing written; the
// records' copies still in the fund named by their inventory numbers, in the check and, as they
// were on the day, in the journal.

#include "catalogue/exchange/CsvExport.h"
#include "catalogue/federallist/FederalList.h"
#include "catalogue/store/CatalogueAddress.h"
#include "catalogue/store/CatalogueStore.h"
#include "catalogue/store/FederalListStore.h"
#include "catalogue/store/StoredAccounts.h"
#include "tests/accounts/SampleAccounts.h"
#include "tests/support/MissingService.h"
#include "tests/support/TestCatalogue.h"
#include "tests/support/TestServer.h"
#include "tests/support/ToolRun.h"

#include <QtTest>

// Lets the list of written-off numbers be a test data column and be fetched again in
// inventoriesOfTheDay.
Q_DECLARE_METATYPE(std::vector<qint64>)

namespace {

// The build passes in the path of the program under test as TOOL_PATH.
const QString kTool = QStringLiteral(TOOL_PATH);

// The lines of a file without blank ones. Trimming also removes the \r of CSV line ends, and
// dropping blanks hides the empty line after a table, so a CSV with one row counts as two lines. A
// file that cannot be opened gives an empty list, which fails the callers' size checks.
QStringList linesOf(const QString &path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return {};
    QStringList lines;
    for (const QString &line : QString::fromUtf8(file.readAll()).split(u'\n'))
        if (!line.trimmed().isEmpty())
            lines.append(line.trimmed());
    return lines;
}

// Writes any small text file, not only lists. A failed QVERIFY marks the test as failed but
// returns from this function alone.
void writeList(const QString &path, const QByteArray &text)
{
    QFile file(path);
    QVERIFY(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
    file.write(text);
}

// A catalogue of `rows` in a file or on the test server, with a folder for the files around it.
struct ToolCatalogue {
    // Only one of the two is filled with rows. `files` exists in both cases, because its folder
    // holds the lists and results even when the catalogue is on the server.
    ToolCatalogue(bool onServer, const std::vector<BookRow> &rows)
    {
        if (onServer)
            server = std::make_unique<TestServer>(rows);
        else
            files.Create(rows);
    }
    // What the tool gets as its catalogue argument: the server's address if there is one,
    // otherwise the path of the database file.
    QString Address() const { return server ? server->Address() : files.DatabasePath(); }

    TestCatalogue files;
    std::unique_ptr<TestServer> server;
};

// The cells as one stretch of a CSV line, quoted as the documents quote them.
QString csvCells(const QStringList &cells)
{
    // Cuts the two characters of the line end, so the result can be searched for inside a longer
    // line. The cells «Выдуманная история» and «2, 4» become Выдуманная история,"2, 4".
    return CsvLine(cells).chopped(2);
}

// Writes off `inventories` for утрата, in one act.
void writeOff(CatalogueStore &store, const std::vector<qint64> &inventories)
{
    // An empty list makes no act, so callers can pass whatever is left without checking it first.
    if (!inventories.empty())
        StoreWriteOff(store, {QDate(2027, 2, 1), WriteOffReason::Lost, inventories, {}});
}

} // namespace

class FsemToolTest : public QObject {
    Q_OBJECT
private slots:
    void loadCheckAndJournal_data();
    void loadCheckAndJournal();
    void inventoriesOfTheDay_data();
    void inventoriesOfTheDay();
    void refusesWhatItCannotWrite_data();
    void refusesWhatItCannotWrite();
    void helpTellsTheCommands();
};

void FsemToolTest::loadCheckAndJournal_data()
{
    QTest::addColumn<bool>("onServer");
    QTest::newRow("file") << false;
    QTest::newRow("server") << true;
}

void FsemToolTest::loadCheckAndJournal()
{
    QFETCH(bool, onServer);
    if (onServer && !TestServer::Available())
        SKIP_WITHOUT_SERVICE(TestServer::MissingText());
    // The first book is named in the lists and gets Key 1. The second is in neither list and must
    // not turn up as a candidate.
    const std::vector<BookRow> rows = {{"", "", "Вымыслов А.", "Выдуманная история", "", "", "", ""},
                                       {"", "", "Гоголь Н. В.", "Мёртвые души", "", "", "", ""}};
    const ToolCatalogue made(onServer, rows);
    const QString catalogue = made.Address();
    const QDir dir(made.files.Directory());

    writeList(dir.filePath("list1.txt"), "1. Книга «Выдуманная история» автора А. Вымыслова\n"
                                         "2. Брошюра «Небывалое учение»\n");
    // Against list1 the first entry is unchanged, the second has a longer text and the third is
    // new, hence the 1 new and 1 changed expected below.
    writeList(dir.filePath("list2.txt"), "1. Книга «Выдуманная история» автора А. Вымыслова\n"
                                         "2. Брошюра «Небывалое учение», второе издание\n"
                                         "3. Листовка «Придуманный призыв»\n");
    ToolRun run = RunProgram(kTool, {"fsem-load", catalogue, dir.filePath("list1.txt")});
    QCOMPARE(run.code, 0);
    QVERIFY2(run.out.contains("Stored version 1 ") && run.out.contains("2 new entries, 0 changed"),
             qPrintable(run.out + run.err));
    // The same file again: the message says nothing was added, and the next load getting version 2
    // shows that no version was used up.
    run = RunProgram(kTool, {"fsem-load", catalogue, dir.filePath("list1.txt")}, kRussianLocale);
    QCOMPARE(run.code, 0);
    QVERIFY2(run.out.contains("ничего не добавлено"), qPrintable(run.out + run.err));
    run = RunProgram(kTool, {"fsem-load", catalogue, dir.filePath("list2.txt")});
    QCOMPARE(run.code, 0);
    QVERIFY2(run.out.contains("Stored version 2 ") && run.out.contains("1 new entries, 1 changed"),
             qPrintable(run.out + run.err));

    // The same check twice, each into a file of its own because an existing file is refused. The
    // journal number must go up even though the result does not change.
    for (int journalNumber : {1, 2}) {
        const QString out = dir.filePath(QStringLiteral("check%1.csv").arg(journalNumber));
        run = RunProgram(kTool, {"fsem-check", catalogue, out});
        QCOMPARE(run.code, 0);
        QVERIFY2(run.out.contains(QStringLiteral("journal entry %1").arg(journalNumber)),
                 qPrintable(run.out + run.err));
        const QStringList lines = linesOf(out);
        QCOMPARE(lines.value(0), QStringLiteral("Номер записи списка,Текст записи,Key,Автор,Название,"
                                                "Инвентарные номера,Оценка,Решение"));
        // The header and a single candidate, so the book outside the list and the entries without
        // a book add no rows.
        QVERIFY2(lines.size() == 2, qPrintable(lines.join(u'\n')));
        QVERIFY2(lines[1].startsWith("1,") && lines[1].contains(",1,Вымыслов А.,Выдуманная история,"),
                 qPrintable(lines[1]));
    }
    const QString journal = dir.filePath("journal.csv");
    run = RunProgram(kTool, {"fsem-journal", catalogue, journal}, kRussianLocale);
    QCOMPARE(run.code, 0);
    QVERIFY2(run.out.contains("записей: 2"), qPrintable(run.out + run.err));
    const QStringList lines = linesOf(journal);
    // The header and one row per check, although no match has been confirmed in either.
    QCOMPARE(lines.size(), 3);
    QVERIFY(lines[1].startsWith("1,") && lines[2].startsWith("2,"));

    // PDF and ODT are written by the print helper, which reads the same catalogue.
    for (const char *name : {"journal.pdf", "journal.odt"}) {
        run = RunProgram(kTool, {"fsem-journal", catalogue, dir.filePath(name)});
        QVERIFY2(run.code == 0, qPrintable(run.err));
        QFile written(dir.filePath(name));
        QVERIFY(written.open(QIODevice::ReadOnly));
        // The first four bytes tell the format: %PDF for a PDF, and the signature of a zip
        // archive's first member for an OpenDocument text.
        QVERIFY(written.read(4) == (QByteArray(name).endsWith("pdf") ? "%PDF" : "PK\x03\x04"));
    }
}

void FsemToolTest::inventoriesOfTheDay_data()
{
    // The other book's single copy takes number 1, so three copies of the listed book are 2, 3 and
    // 4. Writing off 1 and 3 leaves «2, 4»: number 1 must not affect the listed book, and 3 must
    // disappear from its cell.
    QTest::addColumn<bool>("onServer");
    QTest::addColumn<int>("copies"); // of the listed record, after one copy of the other
    QTest::addColumn<std::vector<qint64>>("writtenOff");
    QTest::addColumn<QString>("held");
    QTest::newRow("no accounts") << false << 0 << std::vector<qint64>{} << QString();
    QTest::newRow("copies held") << false << 3 << std::vector<qint64>{} << QStringLiteral("2, 3, 4");
    QTest::newRow("some written off") << false << 3 << std::vector<qint64>{1, 3} << QStringLiteral("2, 4");
    QTest::newRow("server, no accounts") << true << 0 << std::vector<qint64>{} << QString();
    QTest::newRow("server, some written off")
        << true << 3 << std::vector<qint64>{1, 3} << QStringLiteral("2, 4");
}

// The candidate's copies in the check's column, and the confirmed match's in the journal as
// they stood on the day of each check, after the rest of them were written off in between.
void FsemToolTest::inventoriesOfTheDay()
{
    QFETCH(bool, onServer);
    QFETCH(int, copies);
    QFETCH(std::vector<qint64>, writtenOff);
    QFETCH(QString, held);
    if (onServer && !TestServer::Available())
        SKIP_WITHOUT_SERVICE(TestServer::MissingText());
    // The listed book comes second here, so its Key is 2 while its list entry is 1; mixing up the
    // two numbers would show.
    const ToolCatalogue made(onServer, {{"", "", "Гоголь Н. В.", "Мёртвые души", "", "", "", ""},
                                        {"", "", "Вымыслов А.", "Выдуманная история", "", "", "", ""}});
    const QString catalogue = made.Address();
    const QDir dir(made.files.Directory());
    writeList(dir.filePath("list.txt"), "1. Книга «Выдуманная история» автора А. Вымыслова\n");
    QCOMPARE(RunProgram(kTool, {"fsem-load", catalogue, dir.filePath("list.txt")}).code, 0);
    // The test changes the same catalogue directly through the store, between runs of the tool as
    // a separate process.
    const std::unique_ptr<CatalogueStore> store = OpenCatalogueStore(CatalogueAddress(catalogue));
    // With no copies there is no receipt either, so the catalogue stays without accounts and the
    // inventory cell must be blank.
    if (copies > 0) {
        ReceiptHeader header;
        header.date = QDate(2027, 1, 10);
        header.source = QStringLiteral("дар");
        StoreReceipt(*store, header, {Item(2, 1, 1, Rub(100)), Item(3, 2, copies, Rub(250))});
        writeOff(*store, writtenOff);
    }
    {
        // The decision is tied to the checksum of the entry's text, so the text is taken from the
        // stored list and not from the file written above. The commit comes before the next run of
        // the tool, which could not see the decision otherwise.
        const std::unique_ptr<StoreTransaction> transaction = store->Begin();
        const QString entryText = store->FederalList().LatestList()->entries.at(1).text;
        store->FederalList().AddDecision(
            {1, EntryTextChecksum(entryText), 2, Verdict::Match, QDate(2027, 1, 11)});
        transaction->Commit();
    }
    // These three cells stand together in both documents. In the check the score follows them, so
    // a comma is added to the search; in the journal they end the row.
    const QString expected = u',' + csvCells({"Вымыслов А.", "Выдуманная история", held});

    QCOMPARE(RunProgram(kTool, {"fsem-check", catalogue, dir.filePath("day1.csv")}).code, 0);
    QStringList check = linesOf(dir.filePath("day1.csv"));
    // A confirmed match is still listed by the check.
    QCOMPARE(check.size(), 2);
    QVERIFY2(check[1].contains(expected + u','), qPrintable(check[1]));

    // `held` is parsed back into numbers, and an empty one gives none. Writing off the rest leaves
    // the listed book without a copy on the second day.
    std::vector<qint64> rest;
    for (const QString &number : held.split(QStringLiteral(", "), Qt::SkipEmptyParts))
        rest.push_back(number.toLongLong());
    writeOff(*store, rest);
    QCOMPARE(RunProgram(kTool, {"fsem-check", catalogue, dir.filePath("day2.csv")}).code, 0);
    check = linesOf(dir.filePath("day2.csv"));
    QCOMPARE(check.size(), 2);
    // The candidate stays in the check after its last copy is gone; only its inventory cell is
    // empty.
    QVERIFY2(check[1].contains(u',' + csvCells({"Вымыслов А.", "Выдуманная история", ""}) + u','),
             qPrintable(check[1]));

    QCOMPARE(RunProgram(kTool, {"fsem-journal", catalogue, dir.filePath("journal.csv")}).code, 0);
    const QStringList journal = linesOf(dir.filePath("journal.csv"));
    QCOMPARE(journal.size(), 3);
    // The journal is written after both write-offs, yet its first row still has the numbers of the
    // first check. They must therefore come from what was recorded then and not from the present
    // accounts.
    QVERIFY2(journal[1].startsWith("1,") && journal[1].endsWith(expected), qPrintable(journal[1]));
    QVERIFY2(journal[2].startsWith("2,") && journal[2].endsWith(u',' + csvCells({"Выдуманная история", ""})),
             qPrintable(journal[2]));
}

void FsemToolTest::refusesWhatItCannotWrite_data()
{
    // Code 2 is expected for a file name with an ending the command does not write, code 1 for a
    // command that is understood but cannot be carried out.
    QTest::addColumn<QString>("command");
    QTest::addColumn<QString>("out");
    QTest::addColumn<int>("code");
    QTest::newRow("check to a text file") << "fsem-check"
                                          << "out.txt" << 2;
    QTest::newRow("journal to a text file") << "fsem-journal"
                                            << "out.txt" << 2;
    QTest::newRow("check over a file there") << "fsem-check"
                                             << "there.csv" << 1;
    QTest::newRow("journal over a file there") << "fsem-journal"
                                               << "there.pdf" << 1;
    QTest::newRow("check without a list") << "fsem-check"
                                          << "new.csv" << 1;
    QTest::newRow("an empty journal") << "fsem-journal"
                                      << "new.csv" << 1;
}

// Each row starts with a new, empty catalogue that has neither a list nor a journal. Both «there»
// files are always made, so a refused run can be told by their unchanged content, and for the
// other names by no file having appeared.
void FsemToolTest::refusesWhatItCannotWrite()
{
    QFETCH(QString, command);
    QFETCH(QString, out);
    QFETCH(int, code);
    TestCatalogue files;
    files.Create();
    const QDir dir(files.Directory());
    writeList(dir.filePath("there.csv"), "kept");
    writeList(dir.filePath("there.pdf"), "kept");
    const ToolRun run = RunProgram(kTool, {command, files.DatabasePath(), dir.filePath(out)});
    QCOMPARE(run.code, code);
    QVERIFY(!run.err.isEmpty());
    if (out.startsWith("there"))
        QCOMPARE(linesOf(dir.filePath(out)), QStringList{"kept"});
    else
        QVERIFY(!QFileInfo::exists(dir.filePath(out)));
}

// Help for one command follows the locale and ends with code 0. The general help is run without
// the Russian locale and must name the catalogue argument in English.
void FsemToolTest::helpTellsTheCommands()
{
    const ToolRun run = RunProgram(kTool, {"fsem-load", "--help"}, kRussianLocale);
    QCOMPARE(run.code, 0);
    QVERIFY2(run.out.startsWith("tomariy-catalogue fsem-load КАТАЛОГ ФАЙЛ"), qPrintable(run.out));
    QVERIFY(RunProgram(kTool, {"--help"}).out.contains("fsem-journal CATALOGUE"));
}

// A core application is enough here, since the tests only start programs and read files.
QTEST_GUILESS_MAIN(FsemToolTest)
#include "tst_fsemtool.moc"

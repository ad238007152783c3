// The companion tool's labels command as a librarian runs it: the labels of copies received and
// written off by the tool itself, scanned back and read back in their cells; the calibration
// sheet of a sheet of glabels' templates or of the library's own, the offset measured on it kept
// in tomariy.conf and applied to the next sheet; and the refusals (a name no sheet has, a
// malformed offset, a choice of copies that takes none).

#include "catalogue/CatalogueConfig.h"
#include "tests/support/MissingService.h"
#include "tests/support/PdfPages.h"
#include "tests/support/SampleBooks.h"
#include "tests/support/TestCatalogue.h"
#include "tests/support/TestServer.h"
#include "tests/support/ToolRun.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QtTest>

namespace {

// The same helper as in the describe test, kept in this file's unnamed namespace. English is the
// default, so checks of Russian wording have to pass kRussianLocale.
ToolRun runTool(const QStringList &arguments, const LocaleSettings &locale = kEnglishLocale)
{
    return RunProgram(QStringLiteral(TOOL_PATH), arguments, locale);
}

// The folder of templates is what counts, not a glabels program. Rows that need one of those
// templates are skipped without it.
bool glabelsInstalled()
{
    return QFileInfo(QStringLiteral("/usr/share/libglabels-3.0/templates")).isDir();
}

// The page size pdfinfo reads, "595 x 842 pts (A4)".
QString pageSize(const QString &pdf)
{
    QProcess process;
    process.start(QStringLiteral("pdfinfo"), {pdf});
    process.waitForFinished();
    // The capture takes the rest of the line after the label, with the paper name in brackets,
    // because calibrationSheet checks the ending "(A4)".
    static const QRegularExpression size(QStringLiteral("Page size: +([^\\n]+)"));
    return size.match(QString::fromUtf8(process.readAllStandardOutput())).captured(1).trimmed();
}

// Two columns by five rows make ten labels, the limit that copyRefusals expects in "с 1 по 10".
// The pitch equals the label size, so labels touch. The text ends with a newline while still in
// [labels], which lets copiesScannedBack append another line to that section.
const QByteArray kOwnSheet = "[labels]\nsheet = Школьные 100x50; page 210 297; label 100 50; grid 2 5; "
                             "origin 5 10; pitch 100 50\n";

// Spine labels of 20 × 12 mm, nine across.
const QByteArray kSpineSheet = "[labels]\nsheet = Ярлыки 20x12; page 210 297; label 20 12; grid 9 22; "
                               "origin 8 9; pitch 22 12.5\nauthor-table = authors.txt\n";

// TwoBooks with copies as the tool receives and writes them off (on the server where the
// catalogue is one): КСУ № 1 of 2027 gives 1500 and
// 1501 (Толстой) and 1502 (Пушкин), КСУ № 2 a day later 1503 (Пушкин); 1501 is written off.
void receiveCopies(const TestCatalogue &files)
{
    const QString items = QDir(files.Directory()).filePath(QStringLiteral("items.csv"));
    QFile file(items);
    QVERIFY(file.open(QIODevice::WriteOnly));
    // Two copies of record 1 and one of record 2, numbered from 1500 in the order of the lines:
    // 1500 and 1501 for the first, 1502 for the second.
    file.write("Key;Экземпляров;Цена\n1;2;350,00\n2;1;120,00\n");
    // The file object stays alive to the end of the function, so it has to be closed by hand for
    // the tool to find the whole text on disk.
    file.close();
    // On the server the catalogue goes by its address, in a file by its path; the commands that
    // follow are the same for both.
    const QString catalogue = files.OnServer() ? files.Server()->Address() : files.DatabasePath();
    // The order matters: copy 1501 has to be received before it can be written off.
    for (const QStringList &run : {
             QStringList{"receive", catalogue, items, "--date", "2027-01-10", "--source", "дар",
                         "--first-inventory", "1500"},
             QStringList{"write-off", catalogue, "--date", "2027-01-11", "--reason", "утрата", "--inventory",
                         "1501"},
         }) {
        const ToolRun done = runTool(run);
        QVERIFY2(done.code == 0, qPrintable(done.err));
    }
    // The same path is reused; opening for writing alone empties the old list first, so record 1
    // is not received a second time.
    QFile second(items);
    QVERIFY(second.open(QIODevice::WriteOnly));
    second.write("Key;Экземпляров;Цена\n2;1;120,00\n");
    second.close();
    // No first inventory number is given, so numbering goes on from the highest one and the copy
    // becomes 1503. The later date belongs to a second entry, which the choices by batch need.
    const ToolRun done = runTool({"receive", catalogue, items, "--date", "2027-01-11", "--source", "дар"});
    QVERIFY2(done.code == 0, qPrintable(done.err));
}

QRectF inPoints(const QRectF &millimetres)
{
    // PDF units are 72 to the inch and an inch is 25.4 mm, so a label 20 mm wide measures about
    // 56.7 points. Position and size are scaled alike.
    return QRectF(millimetres.topLeft() * 72 / 25.4, millimetres.size() * 72 / 25.4);
}

// The n-th label of kSpineSheet (from 0), 0.2 mm of slack around it, in the PDF's points.
QRectF spineCell(int n)
{
    // The remainder gives the column and the whole quotient the row. Label 10, for example, is in
    // column 1 of row 1, with its corner at 8 + 22 = 30 mm and 9 + 12.5 = 21.5 mm.
    const QRectF cell(8 + (n % 9) * 22, 9 + (n / 9) * 12.5, 20, 12);
    return inPoints(cell.adjusted(-0.2, -0.2, 0.2, 0.2));
}

} // namespace

// Tests that print or change the configuration build their own catalogue. copyRefusals shares one
// through received(), since making it takes three runs of the tool and its rows leave it
// untouched.
class LabelsToolTest : public QObject {
    Q_OBJECT
private slots:
    void copiesScannedBack_data();
    void copiesScannedBack();
    void spineLabelsCarryTheShelfMark_data();
    void spineLabelsCarryTheShelfMark();
    void copyRefusals_data();
    void copyRefusals();
    void calibrationSheet_data();
    void calibrationSheet();
    void offsetIsKeptAndApplied();
    void refusals_data();
    void refusals();
    void helpTellsBothForms();

private:
    // The catalogue of receiveCopies that the refusals share: none of them changes it.
    TestCatalogue &received();
    // Empty until received() is first called, then kept for the life of the test object. A test
    // that writes to it would change what later rows see.
    std::unique_ptr<TestCatalogue> received_;
};

TestCatalogue &LabelsToolTest::received()
{
    // Built on first use, so a run of other tests alone does not pay for it.
    if (!received_) {
        received_ = std::make_unique<TestCatalogue>();
        received_->Create(TwoBooks());
        received_->WriteConfig(kOwnSheet);
        receiveCopies(*received_);
    }
    return *received_;
}

void LabelsToolTest::copiesScannedBack_data()
{
    QTest::addColumn<bool>("onServer"); // the catalogue named by the program folder's tomariy.conf
    QTest::addColumn<QStringList>("choice");
    QTest::addColumn<QStringList>("barcodes");
    // Batch 1 took in 1500 to 1502, but 1501 has been written off since, so two barcodes remain.
    QTest::newRow("a batch by its number: the year's")
        << false << QStringList{"--batch", "1"} << QStringList{"1500", "1502"};
    QTest::newRow("a batch of the year named")
        << false << QStringList{"--batch", "2/2027"} << QStringList{"1503"};
    // A single number and a range may be mixed, and the range comes second here. The expected
    // barcodes are nevertheless in ascending order, without 1501.
    QTest::newRow("numbers and a range")
        << false << QStringList{"--inventory", "1503", "1500-1502"} << QStringList{"1500", "1502", "1503"};
    // The day given counts: the first delivery is dated 2027-01-10 itself, and its copies are
    // among those expected.
    QTest::newRow("received since") << false << QStringList{"--since", "2027-01-10"}
                                    << QStringList{"1500", "1502", "1503"};
    QTest::newRow("on a server, a batch")
        << true << QStringList{"--batch", "1"} << QStringList{"1500", "1502"};
}

// Every held copy's barcode comes back from the printed page; the written-off copy is named.
void LabelsToolTest::copiesScannedBack()
{
    QFETCH(bool, onServer);
    QFETCH(QStringList, choice);
    QFETCH(QStringList, barcodes);
    // The check reads the printed barcodes with outside programs, so without them there is nothing
    // to compare and the test is skipped, not passed.
    if (!BarcodeReaderPresent() || !PopplerToolsPresent())
        SKIP_WITHOUT_SERVICE("zbarimg and pdftoppm are needed: scripts/install-deps.sh --tests (zbar-tools, "
                             "poppler-utils)");
    if (onServer && !TestServer::Available())
        SKIP_WITHOUT_SERVICE(TestServer::MissingText());
    // The static switch is on just while the catalogue is created, and is turned back so that the
    // next test starts with a file again.
    TestCatalogue::SetOnServer(onServer);
    TestCatalogue files;
    files.Create(TwoBooks());
    TestCatalogue::SetOnServer(false);
    // The order of the pieces matters: the server's settings come first, and the library line must
    // follow kOwnSheet directly to fall into its [labels] section.
    files.WriteConfig((onServer ? CatalogueConfigText(files.Server()->Url()) : QByteArray()) + kOwnSheet +
                      "library = Школа № 5\n");
    receiveCopies(files);
    const QString pdf = QDir(files.Directory()).filePath(QStringLiteral("labels.pdf"));
    // On the server the argument is the folder, so the tool has to find the server through the
    // tomariy.conf in it. The file catalogue is named directly.
    const QString catalogue = onServer ? files.Directory() : files.DatabasePath();
    // Starting at 2 leaves the first label of the sheet unused, as with a sheet partly used up. At
    // most three labels follow, so they stay on the first page of ten, the one rendered below.
    const ToolRun run =
        runTool(QStringList{"labels", catalogue, pdf, "--sheet", "Школьные 100x50", "--start", "2"} + choice,
                kRussianLocale);
    QVERIFY2(run.code == 0, qPrintable(run.err));
    QVERIFY2(run.out.contains(QStringLiteral("Этикеток записано: %1").arg(barcodes.size())),
             qPrintable(run.out));
    // The written-off copy must be reported when the choice covers it: batch 1, the range and the
    // date do, batch 2/2027 does not. The comparison also fails if 1501 is mentioned without
    // cause.
    QCOMPARE(run.err.contains(QStringLiteral("инв. № 1501 (акт № 1)")),
             choice.first() != u"--batch" || choice.last() == u"1");
    const QString png = QDir(files.Directory()).filePath(QStringLiteral("labels.png"));
    // The page is turned into an image and read as a scanner would see it, so the test covers the
    // drawn bars and not just the text beside them.
    QVERIFY(RenderFirstPage(pdf, 300).save(png));
    QCOMPARE(ScannedBarcodes(png), barcodes);
}

void LabelsToolTest::spineLabelsCarryTheShelfMark_data()
{
    QTest::addColumn<QString>("pushkinBbk");
    QTest::addColumn<QStringList>("labels"); // each label's words, top down, from the first cell on
    QTest::addColumn<int>("code");
    // Толстой's mark from the author table, Пушкин's the fuller record's own.
    QTest::newRow("marks from the table and the fuller record")
        << "84(2)" << QStringList{"84(2) Т95 1500", "84(2) П12 1502", "84(2) П12 1503"} << 0;
    // Both copies of Пушкин carry the long index, so 1502 and 1503 are left out while 1500 is
    // still printed. Code 1 tells the caller that the sheet is incomplete.
    QTest::newRow("an index too long for the label: listed, the others printed")
        << "84(2Рос=Рус)6-445.12" << QStringList{"84(2) Т95 1500"} << 1;
}

void LabelsToolTest::spineLabelsCarryTheShelfMark()
{
    QFETCH(QString, pushkinBbk);
    QFETCH(QStringList, labels);
    QFETCH(int, code);
    if (!PopplerToolsPresent())
        SKIP_WITHOUT_SERVICE("pdftotext is needed: scripts/install-deps.sh --tests (poppler-utils)");
    TestCatalogue files;
    files.Create(TwoBooks());
    files.WriteConfig(kSpineSheet);
    // The file must have the name that kSpineSheet gives as author-table and lie in the same
    // folder as tomariy.conf.
    QFile table(QDir(files.Directory()).filePath(QStringLiteral("authors.txt")));
    QVERIFY(table.open(QIODevice::WriteOnly));
    // The line for Толс gives Толстой the mark Т95. The lines for Пушкин are there as a contrast:
    // the expected П12 shows that the record's own mark goes before the table.
    table.write("Пуш 90\nПушк 91\nТолс 95\n");
    table.close();
    receiveCopies(files);
    // Written straight into the database, after the copies are received, to give record 2 a mark
    // that differs from the table's numbers 90 and 91.
    files.Execute(QStringLiteral("INSERT INTO Details (Key, Знак) VALUES (2, 'П12')"));
    files.Execute(QStringLiteral("UPDATE Main SET ББК = '%1' WHERE Key = 2").arg(pushkinBbk));
    const QString pdf = QDir(files.Directory()).filePath(QStringLiteral("spine.pdf"));
    // The sheet name differs from the configured "Ярлыки 20x12" in case, and must be matched all
    // the same. The range includes the written-off 1501, for which no label is expected.
    const ToolRun run = runTool({"labels", files.Directory(), pdf, "--sheet", "ярлыки 20X12", "--kind",
                                 "spine", "--inventory", "1500-1503"},
                                kRussianLocale);
    QCOMPARE(run.code, code);
    // Both copies must be named as not fitting in the row with the long index, and neither in the
    // other row.
    QCOMPARE(run.err.contains(QStringLiteral("инв. № 1502: «84(2Рос=Рус)")), code != 0);
    QCOMPARE(run.err.contains(QStringLiteral("инв. № 1503: «84(2Рос=Рус)")), code != 0);
    QStringList found(labels.size());
    for (const PdfWord &word : PdfWords(pdf)) {
        // Looks for the first expected label whose cell holds the whole word. Just as many cells
        // are tried as labels are expected, so a word printed on a further label, or across an
        // edge, ends the loop at labels.size() and fails.
        int cell = 0;
        while (cell < labels.size() && !spineCell(cell).contains(word.box))
            ++cell;
        QVERIFY2(cell < labels.size(),
                 qPrintable(word.text + QStringLiteral(" lies outside the labels asked")));
        // Words are joined in the order PdfWords gives them; trimming removes the space before the
        // first. A cell grows from "84(2)" to "84(2) Т95" and then "84(2) Т95 1500".
        found[cell] = (found[cell] + u' ' + word.text).trimmed();
    }
    QCOMPARE(found, labels);
}

// Code 2 marks arguments that are malformed or do not go together. Code 1 marks a well-formed
// request that cannot be carried out with this sheet or catalogue.
void LabelsToolTest::copyRefusals_data()
{
    QTest::addColumn<QStringList>("arguments"); // after the catalogue and the PDF
    QTest::addColumn<int>("code");
    QTest::addColumn<QString>("said");
    // Most rows start from this valid sheet, so that the fault under test is the one thing wrong
    // with them.
    const QStringList sheet{"--sheet", "Школьные 100x50"};
    QTest::newRow("no choice of copies") << sheet << 2 << "--inventory, --batch или --since";
    QTest::newRow("two choices") << sheet + QStringList{"--inventory", "1500", "--batch", "1"} << 2
                                 << "что-то одно из --inventory, --batch и --since";
    QTest::newRow("textbooks without a batch")
        << sheet + QStringList{"--since", "2027-01-01", "--textbooks"} << 2 << "укажите с ним --batch";
    QTest::newRow("a kind unknown") << sheet + QStringList{"--inventory", "1500", "--kind", "spin"} << 2
                                    << "«spin»";
    QTest::newRow("a batch with a two-digit year") << sheet + QStringList{"--batch", "1/27"} << 2 << "«1/27»";
    // The last two characters are letters O, not zeros: the value is refused as a number, before
    // any search for such a copy.
    QTest::newRow("an inventory number mistyped")
        << sheet + QStringList{"--inventory", "15OO"} << 2 << "«15OO»";
    QTest::newRow("a start of no number")
        << sheet + QStringList{"--inventory", "1500", "--start", "0"} << 2 << "«0»";
    // The sheet has 2 × 5 = 10 labels, so 11 is the first place past its end. Whether it fits
    // depends on the sheet, hence code 1, while 0 in the row above is wrong for any sheet.
    QTest::newRow("a start past the sheet")
        << sheet + QStringList{"--inventory", "1500", "--start", "11"} << 1 << "с 1 по 10";
    // Copy 1500 exists, yet one unknown number refuses the whole request, so no partial sheet is
    // left behind.
    QTest::newRow("a number never given")
        << sheet + QStringList{"--inventory", "1500", "1600"} << 1 << "Инвентарных номеров 1600 нет";
    // Entry 1 exists for 2027; the year is part of the choice, so the same number under 2026 finds
    // nothing.
    QTest::newRow("a batch there is none of")
        << sheet + QStringList{"--batch", "1/2026"} << 1 << "Записи КСУ № 1 за 2026 г. (фонд основной) нет";
    // A written-off copy among others is left out with a note, but here nothing else remains to
    // print, which makes it a refusal.
    QTest::newRow("only written-off copies") << sheet + QStringList{"--inventory", "1501"} << 1 << "списаны";
    QTest::newRow("a resolution of no printer")
        << sheet + QStringList{"--inventory", "1500", "--dpi", "30"} << 1 << "Разрешение 30";
    QTest::newRow("an unknown sheet: the nearest names")
        << QStringList{"--sheet", "Школьные 100x5", "--inventory", "1500"} << 1 << "Школьные 100x50";
}

// Refused before anything is written, with what to do.
void LabelsToolTest::copyRefusals()
{
    QFETCH(QStringList, arguments);
    QFETCH(int, code);
    QFETCH(QString, said);
    // The shared catalogue is taken by reference; the row may read it but must not change it.
    TestCatalogue &files = received();
    const QString pdf = QDir(files.Directory()).filePath(QStringLiteral("refused.pdf"));
    const ToolRun run = runTool(QStringList{"labels", files.DatabasePath(), pdf} + arguments, kRussianLocale);
    QCOMPARE(run.code, code);
    QVERIFY2(run.err.contains(said), qPrintable(run.err));
    // The rows use the same PDF name in the shared folder, so a file left by one of them would
    // also make the next ones fail here.
    QVERIFY(!QFile::exists(pdf));
}

void LabelsToolTest::calibrationSheet_data()
{
    QTest::addColumn<QString>("sheet");
    QTest::addColumn<bool>("glabels");
    // The name is typed in another case than in kOwnSheet, so finding the sheet also shows that
    // case does not matter.
    QTest::newRow("the library's own") << "школьные 100X50" << false;
    QTest::newRow("glabels' template") << "avery l7160" << true;
}

void LabelsToolTest::calibrationSheet()
{
    QFETCH(QString, sheet);
    QFETCH(bool, glabels);
    if (glabels && !glabelsInstalled())
        SKIP_WITHOUT_SERVICE("no glabels templates: apt-get install glabels-data");
    TestCatalogue files;
    files.Create();
    files.WriteConfig(kOwnSheet);
    const QString pdf = QDir(files.Directory()).filePath(QStringLiteral("calibration.pdf"));
    const ToolRun run = runTool({QStringLiteral("labels"), files.DatabasePath(), pdf,
                                 QStringLiteral("--sheet"), sheet, QStringLiteral("--calibration")});
    QVERIFY2(run.code == 0, qPrintable(run.err));
    // kOwnSheet has no calibration line, so a first sheet must report a zero offset.
    // offsetIsKeptAndApplied covers the other case.
    QVERIFY2(run.out.contains(QStringLiteral("offset 0.0 mm right, 0.0 mm down")), qPrintable(run.out));
    QVERIFY2(pageSize(pdf).endsWith(QStringLiteral("(A4)")), qPrintable(pageSize(pdf)));
    // Never over a file that is there.
    const QByteArray before = FileBytes(pdf);
    // The same command again: the existing PDF is now the obstacle. The code alone would not show
    // whether the file had been touched, so its bytes are compared too.
    const ToolRun again = runTool({QStringLiteral("labels"), files.DatabasePath(), pdf,
                                   QStringLiteral("--sheet"), sheet, QStringLiteral("--calibration")});
    QCOMPARE(again.code, 1);
    QCOMPARE(FileBytes(pdf), before);
}

// The offset goes into [labels] beside the other lines, and the next calibration sheet applies it.
void LabelsToolTest::offsetIsKeptAndApplied()
{
    TestCatalogue files;
    files.Create();
    files.WriteConfig(kOwnSheet);
    // With --offset there is no PDF argument: the command changes the configuration and prints
    // nothing on labels. The equals sign keeps the value attached to its option.
    const ToolRun kept = runTool({QStringLiteral("labels"), files.Directory(), QStringLiteral("--sheet"),
                                  QStringLiteral("ШКОЛЬНЫЕ 100x50"), QStringLiteral("--offset=1.5,-0.8")},
                                 kRussianLocale);
    QVERIFY2(kept.code == 0, qPrintable(kept.err));
    QVERIFY2(kept.out.contains(QStringLiteral("вправо 1.5 мм, вниз -0.8 мм")), qPrintable(kept.out));
    const QString config = QString::fromUtf8(FileBytes(QDir(files.Directory()).filePath("tomariy.conf")));
    // The sheet's own line must still be there after the tool has rewritten the file.
    QVERIFY2(config.contains(QStringLiteral("sheet = Школьные 100x50;")), qPrintable(config));
    // The name is stored as the sheet line spells it, not in the capitals typed above, and the
    // number has a decimal comma although it was given with a point.
    QVERIFY2(config.contains(QStringLiteral("calibration = Школьные 100x50; 1,5")), qPrintable(config));

    const QString pdf = QDir(files.Directory()).filePath(QStringLiteral("second.pdf"));
    // This run names the database file instead of its folder and must still find the offset in the
    // tomariy.conf beside it.
    const ToolRun run =
        runTool({QStringLiteral("labels"), files.DatabasePath(), pdf, QStringLiteral("--sheet"),
                 QStringLiteral("Школьные 100x50"), QStringLiteral("--calibration")});
    QVERIFY2(run.code == 0, qPrintable(run.err));
    // The same offset that was kept, 1.5 and -0.8, must come back with its sign; a negative second
    // number means upwards.
    QVERIFY2(run.out.contains(QStringLiteral("offset 1.5 mm right, -0.8 mm down")), qPrintable(run.out));
}

void LabelsToolTest::refusals_data()
{
    QTest::addColumn<QStringList>("arguments"); // after the catalogue
    QTest::addColumn<bool>("glabels");
    QTest::addColumn<int>("code");
    QTest::addColumn<QString>("said");
    // The suggestion "Avery L7160" can come just from glabels' templates, so this is the one row
    // that depends on them.
    QTest::newRow("unknown sheet: the nearest names") << QStringList{"--sheet", "Avry L7160", "--offset=1,1"}
                                                      << true << 1 << "Ближайшие известные: Avery L7160";
    QTest::newRow("no sheet") << QStringList{"--offset=1,1"} << false << 2 << "--sheet";
    // The form is right, two numbers, but 25 mm is more than the tool accepts, and the message
    // repeats the value as typed.
    QTest::newRow("offset out of range")
        << QStringList{"--sheet", "Школьные 100x50", "--offset=25,0"} << false << 2 << "«25,0»";
    QTest::newRow("offset of one number")
        << QStringList{"--sheet", "Школьные 100x50", "--offset=1.5"} << false << 2 << "«1.5»";
    // A sheet alone does not say what to do with it: with neither copies, calibration nor offset
    // the command has no task.
    QTest::newRow("neither calibration nor offset")
        << QStringList{"--sheet", "Школьные 100x50"} << false << 2 << "--calibration";
}

// Refused with what to do, tomariy.conf as it was.
void LabelsToolTest::refusals()
{
    QFETCH(QStringList, arguments);
    QFETCH(bool, glabels);
    QFETCH(int, code);
    QFETCH(QString, said);
    if (glabels && !glabelsInstalled())
        SKIP_WITHOUT_SERVICE("no glabels templates: apt-get install glabels-data");
    TestCatalogue files;
    files.Create();
    files.WriteConfig(kOwnSheet);
    const ToolRun run =
        runTool(QStringList{QStringLiteral("labels"), files.DatabasePath()} + arguments, kRussianLocale);
    QCOMPARE(run.code, code);
    QVERIFY2(run.err.contains(said), qPrintable(run.err));
    // The file is compared byte for byte, so even a harmless rewrite of tomariy.conf during a
    // refused command fails the test.
    QCOMPARE(FileBytes(QDir(files.Directory()).filePath("tomariy.conf")), kOwnSheet);
}

void LabelsToolTest::helpTellsBothForms()
{
    const ToolRun run = runTool({QStringLiteral("labels"), QStringLiteral("--help")});
    QCOMPARE(run.code, 0);
    // The form that prints labels of copies has to open the help; the calibration form may stand
    // anywhere after it.
    QVERIFY2(
        run.out.startsWith(QStringLiteral("tomariy-catalogue labels CATALOGUE OUT.pdf --sheet NAME [--kind "
                                          "barcode|spine|both]")),
        qPrintable(run.out));
    QVERIFY2(run.out.contains(QStringLiteral("labels CATALOGUE (OUT.pdf --calibration | --offset RIGHT,DOWN) "
                                             "--sheet NAME")),
             qPrintable(run.out));
    // The example in the help uses the spelling with the equals sign, the one that
    // offsetIsKeptAndApplied runs with these very numbers.
    QVERIFY2(run.out.contains(QStringLiteral("--offset=1.5,-0.8")), qPrintable(run.out));
}

QTEST_GUILESS_MAIN(LabelsToolTest)
#include "tst_labelstool.moc"

// The registers written as files and read back: the CSV bytes, the PDF through poppler's
// pdftotext (words and their places on the page), the OpenDocument text through LibreOffice.

#include "SampleAccounts.h"
#include "catalogue/accounts/AccountsRules.h"
#include "output/registers/RegisterCsv.h"
#include "output/registers/RegisterDocuments.h"
#include "output/registers/RegisterWriters.h"
#include "platform/failure/Exception.h"
#include "tests/support/MissingService.h"

#include <QProcess>
#include <QRegularExpression>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QtTest>

namespace {

// Printed money groups its thousands with this character, so the tests swap it for an ordinary
// space in extracted text before they search for sums such as 1 250,05.
const QString kNbsp(QChar(0x00A0));

// Gives one string per CSV line with its quoting left in place, so expected lines are spelled as
// the file has them. A line end that closes the file yields a last empty string, which counts of
// lines must allow for.
QStringList csvLines(const RegisterDocument &document)
{
    return QString::fromUtf8(RegisterCsvBytes(document)).split(QStringLiteral("\r\n"));
}

// Returns what the program wrote to standard output, or an empty string if it did not start, ran
// longer than two minutes or ended with a non-zero code. Callers get no separate error: their
// searches of the empty text simply fail.
QString run(const QString &program, const QStringList &arguments)
{
    QProcess process;
    process.start(program, arguments);
    if (!process.waitForFinished(120000) || process.exitCode() != 0)
        return {};
    return QString::fromUtf8(process.readAllStandardOutput());
}

// The text of one page (from 1), its lines as pdftotext lays them out.
QString pdfPage(const QString &pdf, int page)
{
    // With -layout the cells of one table row stay on one text line, which the row patterns in the
    // tests depend on. Equal -f and -l limit the output to one page, and the final "-" sends it to
    // standard output, where run picks it up.
    return run(QStringLiteral("pdftotext"),
               {QStringLiteral("-layout"), QStringLiteral("-f"), QString::number(page), QStringLiteral("-l"),
                QString::number(page), pdf, QStringLiteral("-")});
}

// Takes the count from the "Pages:" line of pdfinfo. The result is 0 when the tool fails or the
// line is absent, so a loop over the pages then does nothing and the caller needs another check
// that notices it.
int pdfPages(const QString &pdf)
{
    const QRegularExpressionMatch pages =
        QRegularExpression(QStringLiteral("Pages:\\s+(\\d+)")).match(run(QStringLiteral("pdfinfo"), {pdf}));
    return pages.hasMatch() ? pages.captured(1).toInt() : 0;
}

// A word with the xMin and yMin of its box: y tells which words share a line, x gives their order
// within it.
struct PdfWord {
    QString text;
    double x = 0, y = 0;
};

// The words of one page with their places, from pdftotext -bbox.
std::vector<PdfWord> pdfWords(const QString &pdf, int page)
{
    const QString html = run(QStringLiteral("pdftotext"),
                             {QStringLiteral("-bbox"), QStringLiteral("-f"), QString::number(page),
                              QStringLiteral("-l"), QString::number(page), pdf, QStringLiteral("-")});
    // Static, so the pattern is compiled once for all calls. Its groups are xMin, yMin and the
    // text; [^>]* passes over the remaining attributes of the tag.
    static const QRegularExpression word(
        QStringLiteral("<word xMin=\"([0-9.]+)\" yMin=\"([0-9.]+)\"[^>]*>([^<]*)</word>"));
    std::vector<PdfWord> words;
    for (auto it = word.globalMatch(html); it.hasNext();) {
        const QRegularExpressionMatch match = it.next();
        QString text = match.captured(3);
        // Ditto marks are quotation marks and arrive as &quot;, while the tests compare them as
        // plain characters. The ampersand is decoded last, so a literal &amp;quot; becomes &quot;
        // and is not decoded a second time.
        text.replace(QStringLiteral("&quot;"), QStringLiteral("\""))
            .replace(QStringLiteral("&amp;"), QStringLiteral("&"));
        words.push_back({text, match.captured(1).toDouble(), match.captured(2).toDouble()});
    }
    return words;
}

// The words on the same line as the first word `text`, left to right.
QStringList lineOf(const std::vector<PdfWord> &words, const QString &text)
{
    // The match is on a whole word, and the first one in extraction order wins, so the text looked
    // for should not occur earlier on the page.
    const auto found =
        std::find_if(words.begin(), words.end(), [&](const PdfWord &w) { return w.text == text; });
    // An absent word gives an empty list, which fails the caller's comparison, and keeps the code
    // below from dereferencing the end iterator.
    if (found == words.end())
        return {};
    std::vector<PdfWord> line;
    // Words of one row can differ slightly in yMin, so anything less than 3 units away counts as
    // the same line. The found word is at distance 0 and is therefore included.
    for (const PdfWord &w : words)
        if (std::abs(w.y - found->y) < 3)
            line.push_back(w);
    // Extraction order need not be the visual order, so the columns are put in sequence by x.
    std::sort(line.begin(), line.end(), [](const PdfWord &a, const PdfWord &b) { return a.x < b.x; });
    QStringList texts;
    for (const PdfWord &w : line)
        texts.append(w.text);
    return texts;
}

// Both tools are needed, since pages are counted with one and read with the other. The PDF tests
// ask this first because run would turn a missing tool into empty text, which looks like a wrong
// document.
bool popplerPresent()
{
    return !QStandardPaths::findExecutable(QStringLiteral("pdftotext")).isEmpty() &&
           !QStandardPaths::findExecutable(QStringLiteral("pdfinfo")).isEmpty();
}

// The sample with 150 more copies of one title in one batch: an inventory book of several pages.
AccountsSnapshot largerSample()
{
    AccountsSnapshot accounts = SampleAccounts();
    ReceiptHeader header;
    header.date = QDate(2027, 9, 1);
    header.source = QStringLiteral("ООО «Книжный мир»");
    // PlanReceipt hands back the new batch and copies, and they are appended here by hand. The
    // sample ends at inventory number 109, so the 150 new copies run from 110 to 259. The price of
    // 1250 roubles 5 kopecks exercises both the grouping of thousands and the zero in "05".
    const PlannedReceipt plan = PlanReceipt(accounts, header, {Item(2, 3, 150, Rub(1250, 5))});
    accounts.batches.push_back(plan.batch);
    accounts.copies.insert(accounts.copies.end(), plan.copies.begin(), plan.copies.end());
    return accounts;
}

} // namespace

// Each slot starts from its own fresh accounts. A Build function computes the register, a Document
// function lays it out for one format, and the result is checked as a table in memory, as CSV
// bytes, or as a file that WriteRegister made and an outside program read back. No slot depends on
// another having run.
class RegisterDocumentsTest : public QObject {
    Q_OBJECT
private slots:
    void summaryBookAsCsv()
    {
        const QStringList lines = csvLines(
            SummaryBookDocument(BuildSummaryBook(SampleAccounts(), 2027, Fund::Main), RegisterFormat::Csv));
        QVERIFY(lines.contains(QStringLiteral("Часть 1. Поступление в фонд")));
        // Sums are quoted because their decimal comma would otherwise split the field; counts are
        // not. After the document come 2 copies in all, 0 on the balance for 0,00 and 2 off it for
        // 51,00.
        QVERIFY(lines.contains(QStringLiteral("1,15.01.2027,дар,акт приёма № 1,2,0,\"0,00\",2,\"51,00\"")));
        QVERIFY(lines.contains(QStringLiteral(",,Итого за 2027 год,,3,1,\"350,00\",2,\"51,00\"")));
        // Act 2 also took a textbook, but this is the main fund's book, so its line counts 2
        // copies: one on the balance for 350,00 and one off it for 25,50.
        QVERIFY(lines.contains(QStringLiteral("15.03.2027,2,2,1,\"350,00\",1,\"25,50\",ветхость")));
        QVERIFY(lines.contains(QStringLiteral("Состоит на начало года,4,4,\"1661,48\",0,\"0,00\"")));
        // The first number is the total of both kinds: 4 copies at the start, 3 received and 3
        // written off leave 4, of which 3 are on the balance and 1 is off it.
        QVERIFY(lines.contains(QStringLiteral("Состоит на конец года,4,3,\"1311,48\",1,\"25,50\"")));
        // The distribution by content: record 2 is one Пушкин.
        QVERIFY(lines.contains(QStringLiteral("2,1,0,0,0,0,0,1,0,0,0")));
        // Sums go into the CSV ungrouped, as 1661,48, with no non-breaking space between the
        // digits.
        QVERIFY(!lines.join(u'\n').contains(kNbsp));
    }

    // This list covers both funds and keeps copies that were written off, so with the header at
    // index 0, copy 101 is at index 1 and copy 107 at index 7.
    void copiesAsCsv()
    {
        const QStringList lines = csvLines(CopiesDocument(SampleAccounts(), RegisterFormat::Csv));
        QCOMPARE(lines[0],
                 QStringLiteral("Инвентарный номер,Штрихкод,Key,Автор,Название,Дата поступления,Запись КСУ,"
                                "Цена,На балансе,Фонд,Место,Акт выбытия,Дата выбытия"));
        QCOMPARE(lines[1],
                 QStringLiteral("101,101,1,Пушкин А. С.,Евгений Онегин : роман в стихах,10.02.2026,1,"
                                "\"350,00\",да,основной,абонемент,,"));
        // Copy 102 differs from 101 in its last two fields: the act and its date are filled in
        // here, whereas a copy still held leaves both empty and its line ends in two commas.
        QCOMPARE(lines[2],
                 QStringLiteral("102,102,1,Пушкин А. С.,Евгений Онегин : роман в стихах,10.02.2026,1,"
                                "\"350,00\",да,основной,абонемент,1,20.01.2027"));
        // A book without an author leaves its field empty, so the columns after it do not shift.
        // Record 1 here belongs to 2027 and record 1 of copy 101 to 2026: the number alone does
        // not identify a receipt.
        QCOMPARE(lines[7],
                 QStringLiteral("107,107,4,,Наша школа,15.01.2027,1,\"25,50\",нет,основной,абонемент,2,"
                                "15.03.2027"));
        QCOMPARE(lines.size(), 9 + 1 + 2); // the header, nine copies, the blank line after, the end
    }

    // One set of computed lines is laid out twice, so a difference between the two tables comes
    // from the format and not from the accounts.
    void inventoryBookCsvRepeatsWhatPrintMarksAsDitto()
    {
        const std::vector<InventoryLine> lines = BuildInventoryBook(SampleAccounts(), Fund::Main);
        const QStringList csv = csvLines(InventoryBookDocument(lines, Fund::Main, RegisterFormat::Csv));
        QVERIFY(
            csv.contains(QStringLiteral("10.02.2026,102,,Пушкин А. С. Евгений Онегин : роман в стихах,2020,"
                                        "\"350,00\",1,акт № 1 от 20.01.2027,")));
        const RegisterDocument printed = InventoryBookDocument(lines, Fund::Main, RegisterFormat::Pdf);
        // std::get throws if the first block is not a table, so the test also relies on the table
        // coming first.
        const auto &rows = std::get<DocumentTable>(printed.blocks[0]).rows;
        // 102 under 101: date, author and title, year and record are dittos; its act is its own.
        QCOMPARE(rows[1],
                 (QStringList{"\"", "102", "", "\"", "\"", "350,00", "\"", "акт № 1 от 20.01.2027", ""}));
        // Column 7 holds the write-off. Copy 103 repeats the title above it but went by another
        // act, so its act is written out.
        QCOMPARE(rows[2][7], QStringLiteral("акт № 2 от 15.03.2027"));
        // Copy 104 is another title, so the author and title are spelled out again instead of a
        // ditto mark.
        QCOMPARE(rows[3][3], QStringLiteral("Иванов И. И. Педагогика"));
    }

    void replacementsAndStatisticsAsCsv()
    {
        const QStringList replacements =
            csvLines(ReplacementDocument(BuildReplacementRegister(SampleAccounts()), 0, RegisterFormat::Csv));
        // The column headings are at index 1, after one line that precedes the table. Headings
        // with a comma inside, such as the price, are quoted like any other field.
        QCOMPARE(replacements[1],
                 QStringLiteral("Дата,Читатель,Утерянный: инв. №,автор и заглавие,год,\"цена, руб. коп.\","
                                "Принятый взамен: инв. №,автор и заглавие,год,\"цена, руб. коп.\","
                                "Подпись читателя"));
        // The reader is quoted for the comma before the class; the «Б» marks need no escaping, as
        // they are not the CSV quote. The closing comma is the empty field for the signature.
        QCOMPARE(replacements[2],
                 QStringLiteral("05.02.2027,\"Петрова Анна, 5 «Б»\",102,Пушкин А. С. Евгений Онегин : "
                                "роман в стихах,2020,\"350,00\",109,Пушкин А. С. Евгений Онегин : "
                                "роман в стихах,2020,\"350,00\","));
        const QStringList statistics =
            csvLines(StatisticsDocument(BuildStatistics(SampleAccounts(), 2027), 2027, RegisterFormat::Csv));
        // The columns are received, written off and held, here for both funds together. The
        // textbooks line below reads 0, 1, 1: copy 105 went and 106 stayed.
        QCOMPARE(statistics[2], QStringLiteral("Фонд библиотеки — всего,3,4,5"));
        QCOMPARE(statistics[3], QStringLiteral("в том числе: учебники,0,1,1"));
    }

    void openDocumentMarksDittoAsPrintDoes()
    {
        const std::vector<InventoryLine> lines = BuildInventoryBook(SampleAccounts(), Fund::Main);
        const auto rows = [&](RegisterFormat format) {
            return std::get<DocumentTable>(InventoryBookDocument(lines, Fund::Main, format).blocks[0]).rows;
        };
        // The tables are compared in memory, so this test needs neither LibreOffice nor poppler.
        QCOMPARE(rows(RegisterFormat::Odt), rows(RegisterFormat::Pdf));
        // The page certifying the number of pages, which opens the printed book, is left out of
        // the OpenDocument text.
        QVERIFY(InventoryBookDocument(lines, Fund::Main, RegisterFormat::Odt).certifyingPage.isEmpty());
    }

    void inventoryBookAsPdf()
    {
        if (!popplerPresent())
            SKIP_WITHOUT_SERVICE("poppler-utils (pdftotext, pdfinfo) is not installed");
        // The directory and the files in it are removed when this object goes out of scope, so the
        // PDF must be read before the slot ends.
        QTemporaryDir dir;
        const QString pdf = dir.filePath(QStringLiteral("book.pdf"));
        const AccountsSnapshot accounts = largerSample();
        WriteRegister(
            InventoryBookDocument(BuildInventoryBook(accounts, Fund::Main), Fund::Main, RegisterFormat::Pdf),
            pdf, RegisterFormat::Pdf);
        const int pages = pdfPages(pdf);
        // The book has 157 lines, 7 from the sample and 150 added. The check also stops the test
        // when pdfPages returned 0, in which case the page loop below would pass without testing
        // anything.
        QVERIFY2(pages >= 4, qPrintable(QString::number(pages)));
        const QString first = pdfPage(pdf, 1);
        // The stated number equals the page count of the whole file, so the certifying page counts
        // itself.
        QVERIFY2(
            first.contains(
                QStringLiteral("В этой инвентарной книге %1 пронумерованных и прошнурованных").arg(pages)),
            qPrintable(first));
        for (int page = 1; page <= pages; ++page)
            QVERIFY(pdfPage(pdf, page).contains(QStringLiteral("%1 из %2").arg(page).arg(pages)));

        // The table begins on page 2, after the certifying page.
        const std::vector<PdfWord> words = pdfWords(pdf, 2);
        QCOMPARE(lineOf(words, QStringLiteral("101")).mid(0, 3),
                 (QStringList{"10.02.2026", "101", "Пушкин"}));
        // Empty cells leave no words, so the row shrinks to its filled ones, and the act's text
        // arrives as five separate words. The four ditto marks stand for date, title, year and
        // record.
        QCOMPARE(lineOf(words, QStringLiteral("102")),
                 (QStringList{"\"", "102", "\"", "\"", "350,00", "\"", "акт", "№", "1", "от", "20.01.2027"}));
        // The header comes again on every page the book runs onto, and the last copy is there.
        QVERIFY(pdfPage(pdf, pages).contains(QStringLiteral("Инвентарный")));
        const QString last = pdfPage(pdf, pages).replace(kNbsp, QStringLiteral(" "));
        QVERIFY2(last.contains(QStringLiteral("259")) && last.contains(QStringLiteral("1 250,05")),
                 qPrintable(last));
    }

    void summaryBookAndActAsPdf()
    {
        if (!popplerPresent())
            SKIP_WITHOUT_SERVICE("poppler-utils (pdftotext, pdfinfo) is not installed");
        QTemporaryDir dir;
        const QString ksu = dir.filePath(QStringLiteral("ksu.pdf")),
                      act = dir.filePath(QStringLiteral("act.pdf"));
        WriteRegister(
            SummaryBookDocument(BuildSummaryBook(SampleAccounts(), 2027, Fund::Main), RegisterFormat::Pdf),
            ksu, RegisterFormat::Pdf);
        WriteRegister(ActDocument(BuildActRegister(SampleAccounts(), 2), RegisterFormat::Pdf), act,
                      RegisterFormat::Pdf);
        QString text;
        // The pages are joined before searching, so the test does not depend on which page a part
        // of the book lands on.
        for (int page = 1; page <= pdfPages(ksu); ++page)
            text += pdfPage(ksu, page);
        text.replace(kNbsp, QStringLiteral(" "));
        QVERIFY(text.contains(QStringLiteral("Часть 3. Итоги движения фонда")));
        // The gaps between columns vary in width, hence \s+ between the cells. The space inside 1
        // 311,48 is an ordinary one, so the replacement above has to come first.
        QVERIFY2(
            QRegularExpression(QStringLiteral("Состоит на конец года\\s+4\\s+3\\s+1 311,48\\s+1\\s+25,50"))
                .match(text)
                .hasMatch(),
            qPrintable(text));
        QVERIFY(QRegularExpression(QStringLiteral("Состоит на начало года\\s+4\\s+4\\s+1 661,48"))
                    .match(text)
                    .hasMatch());

        const QString printed = pdfPage(act, 1).replace(kNbsp, QStringLiteral(" "));
        QVERIFY(printed.contains(QStringLiteral("УТВЕРЖДАЮ")));
        QVERIFY(printed.contains(QStringLiteral("председатель")));
        QVERIFY(printed.contains(
            QStringLiteral("Исключено из фонда 3 экз. на сумму 787,80 руб. по причине: ветхость.")));
        QVERIFY(printed.contains(QStringLiteral("семьсот восемьдесят семь рублей 80 копеек")));
        // The third line of the act: position, inventory number, title with no author before it,
        // year and price.
        QVERIFY(QRegularExpression(QStringLiteral("3\\s+107\\s+Наша школа\\s+2022\\s+25,50"))
                    .match(printed)
                    .hasMatch());
    }

    // With no accounts at all the registers must still come out as complete documents, with their
    // totals line and their pages, and not as empty files.
    void emptyRegistersAreStillWhole()
    {
        if (!popplerPresent())
            SKIP_WITHOUT_SERVICE("poppler-utils (pdftotext, pdfinfo) is not installed");
        QTemporaryDir dir;
        const QString ksu = dir.filePath(QStringLiteral("ksu.pdf")),
                      book = dir.filePath(QStringLiteral("book.pdf"));
        WriteRegister(SummaryBookDocument(BuildSummaryBook(AccountsSnapshot(), 2026, Fund::Textbooks),
                                          RegisterFormat::Pdf),
                      ksu, RegisterFormat::Pdf);
        WriteRegister(InventoryBookDocument({}, Fund::Main, RegisterFormat::Pdf), book, RegisterFormat::Pdf);
        QVERIFY(pdfPage(ksu, 1).contains(QStringLiteral("Итого за 2026 год")));
        // One certifying page and one page for a book without copies; the text on the first page
        // must state the same 2.
        QCOMPARE(pdfPages(book), 2);
        QVERIFY(pdfPage(book, 1).contains(QStringLiteral("В этой инвентарной книге 2 пронумерованных")));
    }

    void actAsOpenDocument()
    {
        const QString office = QStandardPaths::findExecutable(QStringLiteral("soffice"));
        if (office.isEmpty())
            SKIP_WITHOUT_SERVICE("LibreOffice (libreoffice-writer-nogui) is not installed");
        QTemporaryDir dir;
        const QString odt = dir.filePath(QStringLiteral("act.odt"));
        WriteRegister(ActDocument(BuildActRegister(SampleAccounts(), 2), RegisterFormat::Odt), odt,
                      RegisterFormat::Odt);
        // Not done through run, because the result is a file and the error output is wanted for
        // the failure message.
        QProcess convert;
        // A profile inside the temporary directory keeps the conversion apart from the user's own
        // LibreOffice, whose running instance could otherwise take over the request. The UTF8
        // filter option fixes the encoding that is decoded below. The output takes the input's
        // base name, so act.odt becomes out/act.txt.
        convert.start(office, {QStringLiteral("-env:UserInstallation=file://") +
                                   dir.filePath(QStringLiteral("profile")),
                               QStringLiteral("--headless"), QStringLiteral("--convert-to"),
                               QStringLiteral("txt:Text (encoded):UTF8"), QStringLiteral("--outdir"),
                               dir.filePath(QStringLiteral("out")), odt});
        // This tells only that the program ended. Whether the conversion worked shows in the next
        // check, which opens the output file and reports the program's error text if it cannot.
        QVERIFY(convert.waitForFinished(120000));
        QFile file(dir.filePath(QStringLiteral("out/act.txt")));
        QVERIFY2(file.open(QIODevice::ReadOnly), convert.readAllStandardError().constData());
        const QString text = QString::fromUtf8(file.readAll()).replace(kNbsp, QStringLiteral(" "));
        QVERIFY(text.contains(QStringLiteral("УТВЕРЖДАЮ")));
        QVERIFY(text.contains(QStringLiteral("Пушкин А. С. Евгений Онегин : роман в стихах")));
        // The price of the textbook, copy 105: an act lists the copies of both funds.
        QVERIFY(text.contains(QStringLiteral("412,30")));
        QVERIFY(text.contains(
            QStringLiteral("Итого исключено 3 экз. на сумму 787,80 руб. (семьсот восемьдесят семь "
                           "рублей 80 копеек).")));
    }

    // WriteRegister must throw when the target exists and leave its content alone, whatever the
    // format.
    void anExistingFileIsKept()
    {
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("act.csv"));
        QFile existing(path);
        QVERIFY(existing.open(QIODevice::WriteOnly));
        existing.write("the librarian's own");
        // Closing flushes the text to disk before the writers meet the file, and lets the same
        // object be opened again for reading.
        existing.close();
        const RegisterDocument act = ActDocument(BuildActRegister(SampleAccounts(), 1), RegisterFormat::Csv);
        // Each format is tried on the same path in turn, so the single comparison at the end would
        // reveal a write by any of the three.
        for (const RegisterFormat format : {RegisterFormat::Csv, RegisterFormat::Pdf, RegisterFormat::Odt})
            QVERIFY_THROWS_EXCEPTION(Exception, WriteRegister(act, path, format));
        QVERIFY(existing.open(QIODevice::ReadOnly));
        QCOMPARE(existing.readAll(), QByteArray("the librarian's own"));
    }

    void formatsBySuffix()
    {
        // The suffix is matched without regard to case, and directories before the name do not
        // matter.
        QCOMPARE(RegisterFormatOf(QStringLiteral("ksu.CSV")), RegisterFormat::Csv);
        QCOMPARE(RegisterFormatOf(QStringLiteral("a/book.pdf")), RegisterFormat::Pdf);
        QCOMPARE(RegisterFormatOf(QStringLiteral("act.odt")), RegisterFormat::Odt);
        // An unknown suffix gives a result that tests false; no format is chosen as a fallback.
        QVERIFY(!RegisterFormatOf(QStringLiteral("act.txt")));
    }
};

// The macro creates an application object before the slots run, which Qt's fonts and text layout
// need. The moc file is included below because the Q_OBJECT class is defined in this source file.
QTEST_MAIN(RegisterDocumentsTest)
#include "tst_registerdocuments.moc"

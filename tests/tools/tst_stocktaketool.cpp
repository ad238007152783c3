// The companion tool's stocktaking, run as a librarian runs it, on a file and on the test
// server: begun for one place, a hand scanner's file added, the report written as CSV and PDF,
// the finish saying what was found; and every refusal, with its reason, storing nothing.

#include "tests/support/MissingService.h"
#include "tests/support/PdfPages.h"
#include "tests/support/ReceivedCatalogue.h"
#include "tests/support/TestServer.h"
#include "tests/support/ToolRun.h"

#include <QtTest>

namespace {

// TOOL_PATH must expand to a string literal, because QStringLiteral accepts nothing else.
const QString kTool = QStringLiteral(TOOL_PATH);

// Runs the tool to its end and returns its exit code and both outputs. The default locale is
// Russian, so the texts expected below are Russian unless a call passes kEnglishLocale.
ToolRun tool(const QStringList &arguments, const LocaleSettings &locale = kRussianLocale)
{
    return RunProgram(kTool, arguments, locale);
}

// Replaces the file if it exists. The QFile closes as the function returns, so the bytes are on
// hand for the tool's process started next. A failed write ends the whole test program through
// qFatal, not just the current test.
void writeFile(const QString &path, const QByteArray &bytes)
{
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly) || file.write(bytes) != bytes.size())
        qFatal("cannot write %s", qPrintable(path));
}

// A file that cannot be opened reads as an empty array, so a report that was never written fails
// the comparison with the expected rows.
QByteArray fileBytes(const QString &path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// Joins the words with single spaces, so a phrase of several words can be searched for however the
// PDF splits it up.
QString pageText(const QString &pdf)
{
    QStringList words;
    for (const PdfWord &word : PdfWords(pdf))
        words.append(word.text);
    return words.join(u' ');
}

} // namespace

// Qt Test runs the private slots as tests; a slot ending in _data supplies the rows for the test
// of the same name, and init() comes before each row.
class StocktakeToolTest : public QObject {
    Q_OBJECT
private slots:
    void init();
    void wholeStocktaking_data();
    void wholeStocktaking();
    void refusalsStoreNothing_data();
    void refusalsStoreNothing();
    void copyOnLoanIsNotMissing();

private:
    // A catalogue with TwoBooks and three copies (ReceivedCatalogue.h): 1500 and 1501 of book 1
    // at the абонемент at 350,00, 1502 of book 2 at 911,48 with no place.
    QString received(bool onServer);
    QString path(const QString &name) const { return dir_->filePath(name); }

    std::unique_ptr<QTemporaryDir> dir_;
    std::unique_ptr<ReceivedCatalogue> catalogue_;
};

// Gives every row an empty folder. The catalogue is not made here, because only the test knows
// whether it needs a file or a server; it calls received() for that.
void StocktakeToolTest::init()
{
    dir_ = std::make_unique<QTemporaryDir>();
    catalogue_.reset();
}

// Builds the catalogue and returns the address to pass as the tool's CATALOGUE argument. The
// object stays in catalogue_ so that it lives on while the test runs its commands.
QString StocktakeToolTest::received(bool onServer)
{
    catalogue_ = std::make_unique<ReceivedCatalogue>(onServer, kTool, dir_->path());
    return catalogue_->Address();
}

void StocktakeToolTest::wholeStocktaking_data()
{
    QTest::addColumn<bool>("onServer");
    QTest::newRow("file") << false;
    QTest::newRow("server") << true;
}

void StocktakeToolTest::wholeStocktaking()
{
    QFETCH(bool, onServer);
    // Asked before received(), which needs the server for this row.
    if (onServer && !TestServer::Available())
        SKIP_WITHOUT_SERVICE(TestServer::MissingText());
    const QString catalogue = received(onServer);

    const ToolRun started = tool({"stocktake", catalogue, "start", "--place", "абонемент"});
    QCOMPARE(started.code, 0);
    QCOMPARE(started.out.trimmed(), QStringLiteral("Начата проверка фонда № 1: место «абонемент»"));

    // The hand scanner's file: copy 1500, a blank line, 1502 (whose place is not the абонемент),
    // an unknown label, 1500 again; 1501 is missing.
    writeFile(path("scanner.txt"), "1500\r\n\r\n1502\n 4242 \n1500\n");
    const ToolRun scanned = tool({"stocktake", catalogue, "scan", path("scanner.txt")});
    QCOMPARE(scanned.code, 0);
    // The count is 4: 1500, 1502, 4242 and 1500 again. The blank line is left out, the repeat is
    // counted. The leading ": " keeps a number such as 14 from matching.
    QVERIFY2(scanned.out.contains(QStringLiteral(": 4 (проверка фонда № 1")), qPrintable(scanned.out));

    QCOMPARE(tool({"stocktake", catalogue, "report", path("report.csv")}).code, 0);
    // Lines end in CRLF, so splitting at '\n' leaves '\r' on each but the last, where trimmed()
    // took it off. Prices are quoted because their decimal comma is also the separator. The first
    // scan of 1500 gives no row, since that copy was found in its place; only its repeat is
    // listed.
    QCOMPARE(fileBytes(path("report.csv")).trimmed().split('\n'),
             (QList<QByteArray>{"Инвентарный номер,Штрихкод,Автор,Название,Итог,Цена\r",
                                "1501,1501,Толстой Л. Н.,Война и мир,не найден,\"350,00\"\r",
                                "1502,1502,Пушкин А. С.,Евгений Онегин,не на своём месте,\"911,48\"\r",
                                ",4242,,,нет в каталоге,\r",
                                "1500,1500,Толстой Л. Н.,Война и мир,уже отсканирован,\"350,00\""}));
    // The same action writes a PDF here; the file name's extension chooses the format.
    const ToolRun pdf = tool({"stocktake", catalogue, "report", path("report.pdf")});
    QCOMPARE(pdf.code, 0);
    const QString page = pageText(path("report.pdf"));
    QVERIFY2(page.contains(QStringLiteral("Не найдено 1 экз. на сумму 350,00 руб.")), qPrintable(page));
    QVERIFY2(page.contains(QStringLiteral("1501")), qPrintable(page));

    // Two copies are found, 1500 and 1502: a copy out of its place still counts, while the unknown
    // 4242 and the second 1500 add nothing. The sum is the price of 1501 alone.
    const ToolRun finished = tool({"stocktake", catalogue, "finish"});
    QCOMPARE(finished.code, 0);
    QVERIFY2(finished.out.contains(
                 QStringLiteral("найдено экземпляров: 2, не найдено экземпляров: 1 на сумму 350,00 руб.")),
             qPrintable(finished.out));
    // The finish prints options that the write-off command takes, already filled in with the
    // missing copy's number.
    QVERIFY2(finished.out.contains(QStringLiteral("--reason утрата --inventory 1501")),
             qPrintable(finished.out));
    // A new stocktaking may begin now, the whole fund this time, in English.
    const ToolRun next = tool({"stocktake", catalogue, "start"}, kEnglishLocale);
    QCOMPARE(next.code, 0);
    // Number 2 shows that the numbering goes on after a finished stocktaking. The name of the
    // whole fund stays Russian in the English message.
    QCOMPARE(next.out.trimmed(), QStringLiteral("Begun stocktaking 2 of весь фонд"));
}

// A copy out with a reader is "выдан" when its label is scanned, and not counted as missing
// when it is not.
void StocktakeToolTest::copyOnLoanIsNotMissing()
{
    const QString catalogue = received(false);
    // The patronymic is left empty. R000001 in the last column is the ticket by which lend finds
    // the reader.
    writeFile(path("readers.csv"), "Фамилия,Имя,Отчество,Класс,Билет\nИванова,Мария,,5А,R000001\n");
    QCOMPARE(tool({"readers-import", catalogue, path("readers.csv")}).code, 0);
    QCOMPARE(tool({"lend", catalogue, "--reader", "R000001", "--copy", "1501"}).code, 0);
    // Both copies of the place are now on loan, but only 1501 will be scanned.
    QCOMPARE(tool({"lend", catalogue, "--reader", "R000001", "--copy", "1500"}).code, 0);
    QCOMPARE(tool({"stocktake", catalogue, "start", "--place", "абонемент"}).code, 0);
    writeFile(path("scanner.txt"), "1501\n");
    QCOMPARE(tool({"stocktake", catalogue, "scan", path("scanner.txt")}).code, 0);

    QCOMPARE(tool({"stocktake", catalogue, "report", path("report.csv")}).code, 0);
    // 1501 is listed as lent because its label was scanned. 1500 has no row at all; without the
    // loan it would stand here as not found.
    QCOMPARE(fileBytes(path("report.csv")).trimmed().split('\n'),
             (QList<QByteArray>{"Инвентарный номер,Штрихкод,Автор,Название,Итог,Цена\r",
                                "1501,1501,Толстой Л. Н.,Война и мир,выдан,\"350,00\""}));
}

// Code 2 is expected where the command line itself is wrong, code 1 where the state of the
// catalogue or a file stands in the way. "begun" says whether a stocktaking is started before the
// command is run.
void StocktakeToolTest::refusalsStoreNothing_data()
{
    QTest::addColumn<bool>("begun");
    QTest::addColumn<QStringList>("arguments"); // after "stocktake CATALOGUE"
    QTest::addColumn<int>("code");
    QTest::addColumn<QString>("reason");
    // The values streamed into a row must have exactly the column types, so the parameter turns
    // the braced list into a QStringList and the reason is converted to a QString.
    const auto row = [](const char *name, bool begun, QStringList arguments, int code, const char *reason) {
        QTest::newRow(name) << begun << arguments << code << QString::fromUtf8(reason);
    };
    // The open stocktaking is named as number 1 of the whole fund, because the test starts it with
    // neither --fund nor --place.
    row("start while one is in progress", true, {"start", "--fund", "учебный"}, 1,
        "проверка фонда № 1 (весь фонд), начатая");
    row("scan with none begun", false, {"scan", "@scanner.txt"}, 1, "проверка фонда не начата");
    row("finish with none begun", false, {"finish"}, 1, "проверка фонда не начата");
    row("report before any", false, {"report", "@report.csv"}, 1, "ещё не было ни одной проверки");
    row("scan of an empty file", true, {"scan", "@empty.txt"}, 1, "нет ни одного штрихкода");
    // A bare "@" leaves an empty name, which path() turns into the test's folder itself.
    row("scan of a folder", true, {"scan", "@"}, 1, "не является обычным файлом");
    row("scan of no file", true, {"scan"}, 2, "stocktake");
    row("unknown fund", false, {"start", "--fund", "прочий"}, 2, "основной или учебный, а не «прочий»");
    row("fund and place", false, {"start", "--fund", "основной", "--place", "абонемент"}, 2, "не оба сразу");
    row("option of another command", false, {"start", "--date", "2027-03-01"}, 2, "--date");
    row("report of another format", true, {"report", "@report.txt"}, 2, "report.txt");
    // The test does not write items.csv, so this row relies on received() leaving it in the
    // folder.
    row("report over a file", true, {"report", "@items.csv"}, 1, "items.csv");
    row("no action", false, {}, 2, "укажите start, scan, report или finish");
    row("unknown action", false, {"begin"}, 2, "а не «begin»");
}

void StocktakeToolTest::refusalsStoreNothing()
{
    QFETCH(bool, begun);
    QFETCH(QStringList, arguments);
    QFETCH(int, code);
    QFETCH(QString, reason);
    // A file catalogue, so that its bytes can be compared before and after the command.
    const QString catalogue = received(false);
    if (begun)
        QCOMPARE(tool({"stocktake", catalogue, "start"}).code, 0);
    writeFile(path("scanner.txt"), "1500\n");
    writeFile(path("empty.txt"), "\n  \n");
    // "@name" is a file of the test's folder.
    for (QString &argument : arguments)
        if (argument.startsWith(u'@'))
            argument = path(argument.mid(1));
    // Taken after the optional start, so that any difference found later comes from the refused
    // command alone.
    const QByteArray before = fileBytes(catalogue);

    const ToolRun run = tool(QStringList{"stocktake", catalogue} + arguments);
    QCOMPARE(run.code, code);
    QVERIFY2(run.err.contains(reason), qPrintable(run.err));
    // Comparing whole files also catches a change that no report or message would show.
    QVERIFY(fileBytes(catalogue) == before);
    QVERIFY(!QFile::exists(path("report.csv")));
}

// Runs under QCoreApplication, so no display is needed. The .moc include after it is required
// because the Q_OBJECT class is defined in a .cpp file.
QTEST_GUILESS_MAIN(StocktakeToolTest)
#include "tst_stocktaketool.moc"

// The export into the program's own spreadsheet server: the workbook file it leaves is read back
// with openpyxl, and the desktop's "open" is intercepted so no spreadsheet program starts.

#include "catalogue/CatalogueSchema.h"
#include "output/ExcelExport.h"
#include "output/SpreadsheetServer.h"
#include "platform/application/MessageBoxes.h"
#include "platform/failure/Exception.h"
#include "tests/support/CatalogueView.h"
#include "tests/support/FakeOpener.h"
#include "tests/support/WorkbookReader.h"

#include <QGuiApplication>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QtTest>

// Stands in for the desktop's spreadsheet program: takes every file the server asks to open.

namespace {

ReadWorkbook readWorkbook(const QString &path)
{
    return ReadWorkbookFile(path);
}

// The filled cells a sheet holding the header and these records has: an empty text leaves its
// cell empty, as a spreadsheet keeps no empty strings.
// The header texts are written out, not taken from the list the export uses.
QMap<QString, QString> expectedCells(const std::vector<BookRow> &records)
{
    const QStringList header = {"УДК", "ББК", "Автор", "Название", "Издательство", "Год", "Объем", "ISBN"};
    QMap<QString, QString> cells;
    for (int column = 0; column < int(header.size()); ++column) {
        const QChar letter(u'A' + column);
        cells.insert(letter + QStringLiteral("1"), header[column]);
        for (size_t r = 0; r < records.size(); ++r)
            if (!records[r][column].isEmpty())
                cells.insert(letter + QString::number(r + 2), records[r][column]);
    }
    return cells;
}

const std::vector<BookRow> kBooks = {
    {"821.161.1-31", "84(2Рос=Рус)1", "Достоевский Ф. М.", "Преступление и наказание", "Художественная лит.",
     "1987", "", "0123456789"},
    {"821.161.1", "84(2Рос=Рус)6", "Ёлкин Ё. Ё.", "Щи да каша — пища наша", "Эксмо", "2003", "320 с.",
     "=1+1"},
    {"51", "22.1", "Колмогоров А. Н.", "Основные понятия", "Наука", "1974", "64 с.", "TRUE"},
};

} // namespace

class ExcelWorkbookTest : public QObject {
    Q_OBJECT
private slots:
    void init();
    void cleanup();
    void writesEveryCellAsText();
    void twoExportsMakeTwoFiles();
    void closedTableLeavesAnEmptyWorkbook();
    void serverBoxesComeAfterTheBusyCursor_data();
    void serverBoxesComeAfterTheBusyCursor();

private:
    void registerServer(const QString &folder, const FakeOpener &opener);
    void registerServer(const QString &folder) { registerServer(folder, *opener_); }
    QStringList workbookFiles() const;

    std::unique_ptr<QTemporaryDir> folder_;
    std::unique_ptr<FakeOpener> opener_;
};

void ExcelWorkbookTest::init()
{
    folder_ = std::make_unique<QTemporaryDir>();
    QVERIFY(folder_->isValid());
    opener_ = std::make_unique<FakeOpener>();
    registerServer(folder_->path());
}

void ExcelWorkbookTest::cleanup()
{
    QVERIFY(FakeOpener::WaitForOpeners());
    RegisterExcelServer(ExcelServerOptions{});
}

// The program's own options, with the workbooks kept in the test's folder.
void ExcelWorkbookTest::registerServer(const QString &folder, const FakeOpener &opener)
{
    ExcelServerOptions options = SpreadsheetServerOptions();
    options.folder = folder;
    options.opener = opener.Options();
    RegisterExcelServer(options);
}

QStringList ExcelWorkbookTest::workbookFiles() const
{
    return QDir(folder_->path()).entryList({QStringLiteral("*.xlsx")}, QDir::Files, QDir::Name);
}

void ExcelWorkbookTest::writesEveryCellAsText()
{
    TestCatalogue files;
    files.Create(kBooks);
    CatalogueView view(files);
    BoxRecorder boxes;

    ExportToExcel(view.table);

    const QStringList opened = opener_->Opened();
    QCOMPARE(opened.size(), 1);
    QCOMPARE(workbookFiles().size(), 1);
    QCOMPARE(QFileInfo(opened[0]).dir(), QDir(folder_->path()));
    QVERIFY(boxes.Boxes().empty());
    const ReadWorkbook workbook = readWorkbook(opened[0]);
    QCOMPARE(workbook.sheets, 1);
    QCOMPARE(workbook.values, expectedCells(kBooks));
    for (auto type = workbook.dataTypes.begin(); type != workbook.dataTypes.end(); ++type)
        QVERIFY2(type.value() == u"s",
                 qPrintable(type.key() + QStringLiteral(" is of type ") + type.value()));
}

void ExcelWorkbookTest::twoExportsMakeTwoFiles()
{
    TestCatalogue files;
    files.Create(kBooks);
    CatalogueView view(files);

    ExportToExcel(view.table);
    view.table.SetFilter(QStringLiteral("Издательство='Эксмо'"));
    view.table.SetFiltered(true);
    ExportToExcel(view.table);

    const QStringList opened = opener_->Opened();
    QCOMPARE(opened.size(), 2);
    QCOMPARE(workbookFiles().size(), 2);
    QVERIFY(opened[0] != opened[1]);
    // The two openers run side by side, so either may note its file first.
    const QList<QMap<QString, QString>> books = {readWorkbook(opened[0]).values,
                                                 readWorkbook(opened[1]).values};
    QVERIFY(books.contains(expectedCells(kBooks)));
    QVERIFY(books.contains(expectedCells({kBooks[1]})));
}

// The application was started and shown before the table failed, so its new workbook reaches
// the user empty, and the export's references are released all the same.
void ExcelWorkbookTest::closedTableLeavesAnEmptyWorkbook()
{
    TestCatalogue files;
    files.Create(kBooks);
    CatalogueView view(files);
    view.table.Close();

    QVERIFY_THROWS_EXCEPTION(EDatabaseError, ExportToExcel(view.table));

    const QStringList opened = opener_->Opened();
    QCOMPARE(opened.size(), 1);
    const ReadWorkbook workbook = readWorkbook(opened[0]);
    QCOMPARE(workbook.sheets, 1);
    QVERIFY(workbook.values.isEmpty());
}

void ExcelWorkbookTest::serverBoxesComeAfterTheBusyCursor_data()
{
    QTest::addColumn<bool>("writable");
    QTest::addColumn<QString>("text");
    QTest::newRow("the workbook cannot be written") << false << "Не удалось сохранить книгу";
    QTest::newRow("nothing opens the workbook") << true << "Не удалось открыть книгу";
}

// The server's boxes carry the program's title and come once the export has ended, with the
// busy cursor gone: a box under a wait cursor looks as if it could not be answered.
void ExcelWorkbookTest::serverBoxesComeAfterTheBusyCursor()
{
    QFETCH(bool, writable);
    QFETCH(QString, text);
    TestCatalogue files;
    files.Create(kBooks);
    CatalogueView view(files);
    const FakeOpener failing(3);
    // A folder inside a file can never be made, so the workbook cannot be written there.
    registerServer(writable ? folder_->path() : files.DatabasePath() + QStringLiteral("/workbooks"), failing);
    QList<MessageBoxRequest> boxes;
    QList<bool> busy;
    SetMessageBoxResponder([&](const MessageBoxRequest &request) {
        boxes.append(request);
        busy.append(QGuiApplication::overrideCursor() != nullptr);
        return int(IDOK);
    });
    const auto restore = qScopeGuard([] { SetMessageBoxResponder({}); });

    ExportToExcel(view.table);
    QVERIFY(boxes.isEmpty());

    QCOMPARE(failing.Opened().size(), writable ? 1 : 0);
    QCOMPARE(boxes.size(), 1);
    QCOMPARE(busy, QList<bool>{false});
    QCOMPARE(boxes[0].caption, QStringLiteral("Tomariy"));
    QVERIFY2(boxes[0].text.startsWith(text), qPrintable(boxes[0].text));
    QVERIFY(opener_->Opened().isEmpty());
}

QTEST_MAIN(ExcelWorkbookTest)
#include "tst_excelworkbook.moc"

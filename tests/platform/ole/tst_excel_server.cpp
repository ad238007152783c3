// The built-in "Excel.Application" server driven through the automation layer, as an export
// drives it; each workbook it writes is read back with openpyxl.

#include "platform/application/MessageBoxes.h"
#include "platform/ole/AutomationServers.h"
#include "platform/ole/OleErrors.h"
#include "platform/ole/excel/ExcelServer.h"
#include "tests/support/FakeOpener.h"
#include "tests/support/TestCatalogue.h"
#include "tests/support/WorkbookReader.h"

#include <QDir>
#include <QGuiApplication>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QTest>
#include <QUrl>
#include <optional>

using CellTexts = QList<QPair<QString, QString>>; // reference, text

class TestExcelServer : public QObject {
    Q_OBJECT

private slots:
    void init();
    void cleanup();

    void writesEveryCellAsText();
    void keepsLatestTextOfEachCellInAnyOrder();
    void eachExportMakesItsOwnFile();
    void referenceOutsideSheetFailsAndKeepsEarlierCells_data();
    void referenceOutsideSheetFailsAndKeepsEarlierCells();
    void refusedCalls_data();
    void refusedCalls();
    void tellsWhereWorkbookIsWhenNothingOpensIt_data();
    void tellsWhereWorkbookIsWhenNothingOpensIt();
    void reportsWorkbookThatCannotBeWritten();
    void workbookIsPrivateToItsOwner();
    void workbookGoesToTheDocumentsFolder_data();
    void workbookGoesToTheDocumentsFolder();
    void hiddenApplicationLeavesNoFile();

private:
    void registerServer(const QString &folder, const DesktopOpenerOptions &opener);
    void registerServer(const QString &folder) { registerServer(folder, opener_->Options()); }
    static void exportCells(const CellTexts &cells);
    static ReadWorkbook readWorkbook(const QString &path);
    QStringList workbookFiles() const;

    std::unique_ptr<QTemporaryDir> folder_;
    std::unique_ptr<FakeOpener> opener_;
    std::optional<BoxRecorder> boxes_;
};

static const QString Caption = QStringLiteral("Каталог");

// The server speaks the words it is handed: here those of a Russian spreadsheet program.
static ExcelServerTexts russianTexts()
{
    ExcelServerTexts texts;
    texts.sheetName = QStringLiteral("Лист1");
    texts.badCellReference = QStringLiteral("Неверная ссылка на ячейку «%1».");
    texts.cellTextTooLong = QStringLiteral("Текст для ячейки %1 длиннее %2 знаков.");
    texts.noWorkbook = QStringLiteral("Нет открытой книги: ячейку %1 некуда записать.");
    texts.cannotSave = QStringLiteral("Не удалось сохранить книгу в файл %1: %2");
    texts.cannotOpen =
        QStringLiteral("Не удалось открыть книгу в программе для таблиц. Книга сохранена в файле: %1");
    return texts;
}

void TestExcelServer::init()
{
    folder_ = std::make_unique<QTemporaryDir>();
    QVERIFY(folder_->isValid());
    opener_ = std::make_unique<FakeOpener>();
    registerServer(folder_->path());
    boxes_.emplace();
}

void TestExcelServer::cleanup()
{
    QVERIFY(FakeOpener::WaitForOpeners());
    boxes_.reset();
    RegisterExcelServer(ExcelServerOptions{});
}

void TestExcelServer::registerServer(const QString &folder, const DesktopOpenerOptions &opener)
{
    ExcelServerOptions options;
    options.folder = folder;
    options.opener = opener;
    options.fileBaseName = QStringLiteral("Экспорт");
    options.messageCaption = Caption;
    options.texts = russianTexts();
    RegisterExcelServer(options);
}

// The calls of an export: visible first, a new workbook, then one Range put per cell. The
// references go when the function returns, which is when the server writes the workbook.
void TestExcelServer::exportCells(const CellTexts &cells)
{
    const Variant excel = CreateOleObject(QStringLiteral("Excel.Application"));
    excel.Put(QStringLiteral("Visible"), {true});
    const Variant books = excel.Call(QStringLiteral("WorkBooks"));
    books.Call(QStringLiteral("Add"));
    for (const auto &[reference, text] : cells)
        excel.Put(QStringLiteral("Range"), {reference, text});
}

ReadWorkbook TestExcelServer::readWorkbook(const QString &path)
{
    return ReadWorkbookFile(path);
}

QStringList TestExcelServer::workbookFiles() const
{
    return QDir(folder_->path()).entryList({QStringLiteral("*.xlsx")}, QDir::Files, QDir::Name);
}

void TestExcelServer::writesEveryCellAsText()
{
    const CellTexts cells = {
        {"A1", "УДК"},
        {"B1", "ББК"},
        {"H1", "ISBN"},
        {"A2", "821.161.1-31"},
        {"B2", "84(2Рос=Рус)1"},
        {"C2", "Достоевский Ф. М."},
        {"D2", "Преступление и наказание"},
        {"E2", "Художественная литература"},
        {"F2", "1987"},
        {"G2", ""},
        {"H2", "0123456789"},
        {"A3", "=1+1"},
        {"B3", "TRUE"},
        {"C3", "1.5E3"},
        {"D3", "01.02.2003"},
        {"E3", "<b>&amp;</b>"},
        {"F3", "строка\nвторая"},
        {"G3", QString(32767, u'ж')},
    };
    exportCells(cells);

    const QStringList opened = opener_->Opened();
    QCOMPARE(opened.size(), 1);
    const QString path = opened.front();
    QCOMPARE(QFileInfo(path).absolutePath(), QFileInfo(folder_->path()).absoluteFilePath());
    QVERIFY2(QRegularExpression(QStringLiteral("^Экспорт \\d{4}-\\d\\d-\\d\\d \\d{6}\\.xlsx$"))
                 .match(QFileInfo(path).fileName())
                 .hasMatch(),
             qPrintable(path));
    QVERIFY(boxes_->Boxes().empty());

    const ReadWorkbook workbook = readWorkbook(path);
    QCOMPARE(workbook.sheets, 1);
    for (const auto &[reference, text] : cells) {
        if (text.isEmpty()) {
            QVERIFY2(!workbook.values.contains(reference), qPrintable(reference));
            continue;
        }
        QCOMPARE(workbook.values.value(reference), text);
        QCOMPARE(workbook.dataTypes.value(reference), u"s");
    }
    QCOMPARE(workbook.values.size(), cells.size() - 1);
}

void TestExcelServer::keepsLatestTextOfEachCellInAnyOrder()
{
    exportCells({{"B2", "первый"},
                 {"A1", "заголовок"},
                 {"C3", "удалить"},
                 {"B2", "второй"},
                 {"A3", "ряд 3"},
                 {"C3", ""},
                 {"b1", "строчные"},
                 {"A2", "ряд 2"}});

    const QStringList opened = opener_->Opened();
    QCOMPARE(opened.size(), 1);
    const ReadWorkbook workbook = readWorkbook(opened.front());
    const QMap<QString, QString> expected = {
        {"A1", "заголовок"}, {"B1", "строчные"}, {"A2", "ряд 2"}, {"B2", "второй"}, {"A3", "ряд 3"},
    };
    QCOMPARE(workbook.values, expected);
}

void TestExcelServer::eachExportMakesItsOwnFile()
{
    exportCells({{"A1", "первая книга"}});
    exportCells({{"A1", "вторая книга"}});

    const QStringList opened = opener_->Opened();
    QCOMPARE(opened.size(), 2);
    QCOMPARE(workbookFiles().size(), 2);
    const QString first = opened[0];
    const QString second = opened[1];
    QVERIFY(first != second);
    // The two openers run side by side, so either may note its file first.
    QStringList texts = {readWorkbook(first).values.value("A1"), readWorkbook(second).values.value("A1")};
    texts.sort();
    QCOMPARE(texts, (QStringList{"вторая книга", "первая книга"}));
}

void TestExcelServer::referenceOutsideSheetFailsAndKeepsEarlierCells_data()
{
    QTest::addColumn<QString>("reference");
    QTest::newRow("row past the sheet") << "A1048577";
    QTest::newRow("column past XFD") << "XFE2";
    QTest::newRow("row zero") << "B0";
    QTest::newRow("range of cells") << "A1:H1";
    QTest::newRow("empty") << "";
}

void TestExcelServer::referenceOutsideSheetFailsAndKeepsEarlierCells()
{
    QFETCH(QString, reference);
    try {
        exportCells({{"A1", "УДК"},
                     {"A2", "821"},
                     {"XFD1048576", "угол"},
                     {reference, "лишнее"},
                     {"A3", "после ошибки"}});
        QFAIL("the reference was taken");
    } catch (const EOleError &e) {
        QVERIFY2(e.Message().contains(QStringLiteral("«%1»").arg(reference)), qPrintable(e.Message()));
    }

    const QStringList opened = opener_->Opened();
    QCOMPARE(opened.size(), 1);
    const ReadWorkbook workbook = readWorkbook(opened.front());
    const QMap<QString, QString> expected = {{"A1", "УДК"}, {"A2", "821"}, {"XFD1048576", "угол"}};
    QCOMPARE(workbook.values, expected);
}

void TestExcelServer::refusedCalls_data()
{
    QTest::addColumn<bool>("addWorkbook");
    QTest::addColumn<QString>("member");
    QTest::addColumn<VariantList>("args");
    QTest::addColumn<QString>("message");

    QTest::newRow("cell before any workbook")
        << false << "Range" << VariantList{"A1", "текст"} << "Нет открытой книги: ячейку A1 некуда записать.";
    QTest::newRow("cell without a text")
        << true << "Range" << VariantList{"A1"} << "Invalid number of parameters";
    QTest::newRow("cell with a Boolean") << true << "Range" << VariantList{"A1", true} << "Type mismatch";
    QTest::newRow("reference not a text")
        << true << "Range" << VariantList{Variant(), "x"} << "Type mismatch";
    QTest::newRow("text longer than a cell holds")
        << true << "Range" << VariantList{"C5", QString(32768, u'ж')}
        << "Текст для ячейки C5 длиннее 32767 знаков.";
    QTest::newRow("Visible as a text") << true << "Visible" << VariantList{"True"} << "Type mismatch";
}

void TestExcelServer::refusedCalls()
{
    QFETCH(bool, addWorkbook);
    QFETCH(QString, member);
    QFETCH(VariantList, args);
    QFETCH(QString, message);

    const Variant excel = CreateOleObject(QStringLiteral("Excel.Application"));
    excel.Put(QStringLiteral("Visible"), {true});
    if (addWorkbook)
        excel.Call(QStringLiteral("Workbooks")).Call(QStringLiteral("Add"));
    try {
        excel.Put(member, args);
        QFAIL("the call was taken");
    } catch (const EOleError &e) {
        QCOMPARE(e.Message(), message);
    }
}

void TestExcelServer::tellsWhereWorkbookIsWhenNothingOpensIt_data()
{
    QTest::addColumn<QString>("opener");
    QTest::addColumn<int>("exitStatus");
    // xdg-open ends with 3 when it finds no program for the file's type.
    QTest::newRow("no program for the type") << QString() << 3;
    QTest::newRow("the opener fails") << QString() << 1;
    QTest::newRow("no opener installed") << "/nonexistent/xdg-open" << 0;
}

// The box comes from the event loop once the opener has ended, never during the release.
void TestExcelServer::tellsWhereWorkbookIsWhenNothingOpensIt()
{
    QFETCH(QString, opener);
    QFETCH(int, exitStatus);
    FakeOpener failing(exitStatus);
    DesktopOpenerOptions options = failing.Options();
    if (!opener.isEmpty())
        options.program = opener;
    registerServer(folder_->path(), options);

    exportCells({{"A1", "УДК"}});
    QVERIFY(boxes_->Boxes().empty());

    QCOMPARE(workbookFiles().size(), 1);
    const QString path = QDir(folder_->path()).filePath(workbookFiles().front());
    QCOMPARE(failing.Opened(), opener.isEmpty() ? QStringList{path} : QStringList{});
    QCOMPARE(boxes_->Boxes().size(), size_t(1));
    QCOMPARE(boxes_->Boxes()[0].text, QStringLiteral("Не удалось открыть книгу в программе для таблиц. "
                                                     "Книга сохранена в файле: %1")
                                          .arg(path));
    QCOMPARE(boxes_->Boxes()[0].caption, Caption);
    QCOMPARE(boxes_->Boxes()[0].style & MB_ICONMASK, unsigned(MB_ICONINFORMATION));
    QCOMPARE(readWorkbook(path).values.value("A1"), u"УДК");
}

void TestExcelServer::reportsWorkbookThatCannotBeWritten()
{
    const QString missingFolder = folder_->filePath(QStringLiteral("удалённая папка"));
    registerServer(missingFolder);

    exportCells({{"A1", "УДК"}});
    QVERIFY(boxes_->Boxes().empty());

    QVERIFY(opener_->Opened().isEmpty());
    QCOMPARE(boxes_->Boxes().size(), size_t(1));
    const QString text = boxes_->Boxes()[0].text;
    QVERIFY2(
        text.startsWith(QStringLiteral("Не удалось сохранить книгу в файл %1/Экспорт ").arg(missingFolder)),
        qPrintable(text));
    QVERIFY2(text.endsWith(QStringLiteral(".xlsx: No such file or directory")), qPrintable(text));
    QCOMPARE(boxes_->Boxes()[0].caption, Caption);
    QCOMPARE(boxes_->Boxes()[0].style & MB_ICONMASK, unsigned(MB_ICONERROR));
    QVERIFY(!QFileInfo::exists(missingFolder));
}

void TestExcelServer::hiddenApplicationLeavesNoFile()
{
    {
        const Variant excel = CreateOleObject(QStringLiteral("Excel.Application"));
        excel.Call(QStringLiteral("Workbooks")).Call(QStringLiteral("Add"));
        excel.Put(QStringLiteral("Range"), {"A1", "никто не увидит"});
        QCOMPARE(excel.Get(QStringLiteral("Visible")).AsBool(), false);
    }
    QVERIFY(workbookFiles().isEmpty());
    QVERIFY(opener_->Opened().isEmpty());
    QVERIFY(boxes_->Boxes().empty());
}

// A catalogue may hold what others must not read; the umask cannot widen this.
void TestExcelServer::workbookIsPrivateToItsOwner()
{
    exportCells({{"A1", "УДК"}});

    const QStringList opened = opener_->Opened();
    QCOMPARE(opened.size(), 1);
    QCOMPARE(QFileInfo(opened[0]).permissions() & ~(QFileDevice::ReadUser | QFileDevice::WriteUser),
             QFileDevice::ReadOwner | QFileDevice::WriteOwner);
}

void TestExcelServer::workbookGoesToTheDocumentsFolder_data()
{
    QTest::addColumn<QByteArray>("userDirs"); // the desktop's user-dirs.dirs, if any
    QTest::addColumn<QString>("folder");      // where the workbook is expected, under the home folder
    QTest::newRow("the desktop's documents folder, made when missing")
        << QByteArray("XDG_DOCUMENTS_DIR=\"$HOME/Документы\"\n") << "Документы";
    QTest::newRow("no folder named: Documents") << QByteArray() << "Documents";
    QTest::newRow("a documents folder that cannot be made: home")
        << QByteArray("XDG_DOCUMENTS_DIR=\"/proc/нельзя\"\n") << "";
}

// A workbook saved from the spreadsheet program must outlive a restart, so it is never put in
// a temporary folder; an existing file of the same name is never touched.
void TestExcelServer::workbookGoesToTheDocumentsFolder()
{
    QFETCH(QByteArray, userDirs);
    QFETCH(QString, folder);
    const QByteArray oldHome = qgetenv("HOME");
    const QByteArray oldConfig = qgetenv("XDG_CONFIG_HOME");
    const QTemporaryDir home;
    qputenv("HOME", QFile::encodeName(home.path()));
    qputenv("XDG_CONFIG_HOME", QFile::encodeName(home.filePath(".config")));
    const auto restore = qScopeGuard([&] {
        qputenv("HOME", oldHome);
        qputenv("XDG_CONFIG_HOME", oldConfig);
    });
    if (!userDirs.isEmpty()) {
        QVERIFY(QDir().mkpath(home.filePath(".config")));
        QFile dirs(home.filePath(".config/user-dirs.dirs"));
        QVERIFY(dirs.open(QIODevice::WriteOnly));
        dirs.write(userDirs);
    }
    registerServer(QString());

    exportCells({{"A1", "первая"}});
    exportCells({{"A1", "вторая"}});

    const QStringList opened = opener_->Opened();
    QCOMPARE(opened.size(), 2);
    const QDir expected(QDir(home.path()).filePath(folder));
    for (const QString &path : opened)
        QCOMPARE(QFileInfo(path).dir(), expected);
    QVERIFY(opened[0] != opened[1]);
    QStringList texts = {readWorkbook(opened[0]).values.value("A1"),
                         readWorkbook(opened[1]).values.value("A1")};
    texts.sort();
    QCOMPARE(texts, (QStringList{"вторая", "первая"}));
}

QTEST_MAIN(TestExcelServer)
#include "tst_excel_server.moc"

// Start-up and shutdown through the program's own start-up code, over a temporary program
// directory: the current directory, the windows in order, the failure boxes, the closing rule.

#include "app/Startup.h"
#include "app/Unit1.h"
#include "info/Unit3.h"
#include "info/Unit4.h"
#include "platform/application/TApplication.h"
#include "platform/data/Fields.h"
#include "platform/data/TADOTable.h"
#include "platform/failure/Exception.h"
#include "platform/failure/Guard.h"
#include "search/Unit2.h"
#include "tests/support/SampleBooks.h"
#include "tests/support/TestCatalogue.h"

#include <QDir>
#include <QtTest>

namespace {

const std::vector<BookRow> kBooks = TwoBooks();

} // namespace

class StartupTest : public QObject {
    Q_OBJECT
private slots:
    void cleanup();
    void windowsCreatedInOrderInProgramDirectory();
    void missingDatabaseShowsTwoBoxesAndOpensWindow();
    void missingColumnShowsOneBox();
    void errorBoxOfAHandler();
    void closingStoresChangedEdit();
    void closingDropsUnchangedEdit();
    void refusedStoreKeepsWindowOpen();

private:
    void start(const TestCatalogue &files)
    {
        Application->SetProgramDir(files.Directory());
        StartProgram(*Application);
        Form1->show();
    }
};

void StartupTest::cleanup()
{
    Application->DestroyForms();
}

void StartupTest::windowsCreatedInOrderInProgramDirectory()
{
    TestCatalogue files;
    files.Create(kBooks);
    QDir::setCurrent(QDir::tempPath());
    BoxRecorder boxes;
    start(files);
    QCOMPARE(QDir::currentPath(), QDir(files.Directory()).canonicalPath());
    QVERIFY(Form1 && Form2 && AboutBox && OKBottomDlg);
    QCOMPARE(Application->MainForm(), Form1);
    QCOMPARE(Application->Title(), QStringLiteral("Tomariy"));
    QVERIFY(!Form2->isVisible() && !AboutBox->isVisible() && !OKBottomDlg->isVisible());
    QCOMPARE(Form1->ADOTable1->State(), dsBrowse);
    QCOMPARE(Form1->ADOTable1->RecordCount(), 2);
    QVERIFY(boxes.Boxes().empty());
    Application->DestroyForms();
    QVERIFY(!Form1 && !Form2 && !AboutBox && !OKBottomDlg);
}

void StartupTest::missingDatabaseShowsTwoBoxesAndOpensWindow()
{
    TestCatalogue files; // no db.mdb
    BoxRecorder boxes;
    start(files);
    QCOMPARE(boxes.Texts(), (QStringList{"unable to open database file.", "unable to open database file."}));
    for (const auto &box : boxes.Boxes()) {
        QCOMPARE(box.caption, QStringLiteral("Tomariy"));
        QCOMPARE(box.style, unsigned(MB_OK | MB_ICONERROR));
    }
    QVERIFY(Form1->isVisible());
    QCOMPARE(Form1->ADOTable1->State(), dsInactive);
    QVERIFY(!QFile::exists(files.DatabasePath())); // never created
    QVERIFY(Form1->close());
}

void StartupTest::missingColumnShowsOneBox()
{
    TestCatalogue files;
    files.Create(kBooks);
    files.Execute("ALTER TABLE Main DROP COLUMN ISBN");
    BoxRecorder boxes;
    start(files);
    QCOMPARE(boxes.Texts(), QStringList{"ADOTable1: Field 'ISBN' not found."});
    QCOMPARE(Form1->ADOTable1->State(), dsInactive);
}

void StartupTest::errorBoxOfAHandler()
{
    TestCatalogue files;
    BoxRecorder boxes;
    start(files);
    boxes.Clear();
    QVERIFY(!RunGuarded([] { Form1->ADOTable1->Insert(); }));
    QCOMPARE(boxes.Texts(), QStringList{"ADOTable1: Cannot perform this operation on a closed dataset."});
    boxes.Clear();
    QVERIFY(RunGuarded([] { throw EAbort(); }) == false);
    QVERIFY(boxes.Boxes().empty()); // a silent abort shows nothing
}

void StartupTest::closingStoresChangedEdit()
{
    TestCatalogue files;
    files.Create(kBooks);
    BoxRecorder boxes;
    start(files);
    TADOTable *table = Form1->ADOTable1;
    table->Edit();
    table->FieldByName("Автор")->SetAsString(QStringLiteral("Толстой Лев"));
    QVERIFY(Form1->close());
    QCOMPARE(files.Rows()[0][2], QStringLiteral("Толстой Лев"));
    QVERIFY(boxes.Boxes().empty());
}

void StartupTest::closingDropsUnchangedEdit()
{
    TestCatalogue files;
    files.Create(kBooks);
    BoxRecorder boxes;
    start(files);
    Form1->ADOTable1->Insert();
    QVERIFY(Form1->close());
    QCOMPARE(files.Rows().size(), size_t(2));
    QVERIFY(boxes.Boxes().empty());
}

void StartupTest::refusedStoreKeepsWindowOpen()
{
    TestCatalogue files;
    files.Create(kBooks);
    files.Execute(
        "CREATE TRIGGER refuse BEFORE UPDATE ON Main BEGIN SELECT RAISE(ABORT, 'refused by a rule'); END;");
    BoxRecorder boxes;
    start(files);
    TADOTable *table = Form1->ADOTable1;
    table->Edit();
    table->FieldByName("Год")->SetAsString(QStringLiteral("2010"));
    QVERIFY(!Form1->close());
    QCOMPARE(boxes.Texts(), QStringList{"refused by a rule."});
    QVERIFY(Form1->isVisible());
    QCOMPARE(table->State(), dsEdit);
    QCOMPARE(table->FieldByName("Год")->AsString(), QStringLiteral("2010"));
    table->Cancel(); // as Esc in the grid
    QVERIFY(Form1->close());
}

int main(int argc, char **argv)
{
    TApplication application(argc, argv);
    StartupTest test;
    return QTest::qExec(&test, argc, argv);
}
#include "tst_startup.moc"

// The catalogue file replaced under the running program, as a restore run by another user does
// (whose process this program cannot see, nor it this one): the next store says the file was
// replaced and to restart, not that the file is read-only, and what was typed stays in the window.

#include "app/Startup.h"
#include "app/Unit1.h"
#include "platform/application/TApplication.h"
#include "platform/data/Fields.h"
#include "platform/data/TADOTable.h"
#include "platform/failure/Guard.h"
#include "tests/support/TestCatalogue.h"

#include <QtTest>
#include <cstdio>

namespace {

const std::vector<BookRow> kBooks = {
    {"821.161.1", "84(2)", "Толстой Л. Н.", "Война и мир", "Эксмо", "2003", "100", ""},
    {"821.161.1", "84(2)", "Пушкин А. С.", "Евгений Онегин", "АСТ", "1998", "20", ""},
};

// Puts another catalogue in place of `path` as a restore does: written beside it, renamed over it.
QByteArray replaceWithAnotherCatalogue(const QString &path)
{
    TestCatalogue other;
    other.Create({{"", "", "Гоголь Н. В.", "Мёртвые души", "", "", "", ""}});
    const QString beside = path + QStringLiteral(".new");
    if (!QFile::copy(other.DatabasePath(), beside) ||
        std::rename(QFile::encodeName(beside).constData(), QFile::encodeName(path).constData()) != 0)
        qFatal("cannot replace %s", qPrintable(path));
    return FileBytes(path);
}

} // namespace

class ReplacedCatalogueTest : public QObject {
    Q_OBJECT
private slots:
    void cleanup() { Application->DestroyForms(); }
    void storeAfterTheFileWasReplaced_data();
    void storeAfterTheFileWasReplaced();
    void storeOnTheSameFileStillWorks();
};

void ReplacedCatalogueTest::storeAfterTheFileWasReplaced_data()
{
    QTest::addColumn<QString>("change");
    QTest::newRow("an edited record") << "edit";
    QTest::newRow("a new record") << "append";
    QTest::newRow("a deleted record") << "delete";
}

void ReplacedCatalogueTest::storeAfterTheFileWasReplaced()
{
    QFETCH(QString, change);
    TestCatalogue files;
    files.Create(kBooks);
    Application->SetProgramDir(files.Directory());
    StartProgram(*Application);
    TADOTable *table = Form1->ADOTable1;
    QCOMPARE(table->State(), dsBrowse);
    if (change == QLatin1String("edit"))
        table->Edit();
    else if (change == QLatin1String("append"))
        table->Append();
    if (change != QLatin1String("delete"))
        table->FieldByName("Автор")->SetAsString(QStringLiteral("Лермонтов М. Ю."));

    const QByteArray replacement = replaceWithAnotherCatalogue(files.DatabasePath());
    BoxRecorder boxes;
    const bool stored = RunGuarded([&] {
        if (change == QLatin1String("delete"))
            table->Delete();
        else
            table->Post();
    });
    QVERIFY(!stored);
    QCOMPARE(boxes.Texts().size(), 1);
    const QString text = boxes.Texts().first();
    QVERIFY2(text.startsWith(QStringLiteral("Файл каталога заменён")), qPrintable(text));
    QVERIFY2(text.contains(QStringLiteral("правка осталась в окне")), qPrintable(text));
    QVERIFY2(text.contains(QStringLiteral("; перезапустите программу")), qPrintable(text));
    QVERIFY2(!text.contains(QStringLiteral("readonly")), qPrintable(text));

    // Nothing typed is lost, and nothing went into either file.
    if (change == QLatin1String("delete")) {
        QCOMPARE(table->RecordCount(), 2);
    } else {
        QCOMPARE(table->State(), change == QLatin1String("edit") ? dsEdit : dsInsert);
        QCOMPARE(table->FieldByName("Автор")->AsString(), QStringLiteral("Лермонтов М. Ю."));
        // Closing the window tries the store again and stays open with the edit.
        QVERIFY(!Form1->close());
        QCOMPARE(boxes.Texts().size(), 2);
        QCOMPARE(table->FieldByName("Автор")->AsString(), QStringLiteral("Лермонтов М. Ю."));
    }
    QCOMPARE(FileBytes(files.DatabasePath()), replacement);
}

// The check costs a store nothing it needs: on the file it opened, stores go on as before.
void ReplacedCatalogueTest::storeOnTheSameFileStillWorks()
{
    TestCatalogue files;
    files.Create(kBooks);
    Application->SetProgramDir(files.Directory());
    StartProgram(*Application);
    TADOTable *table = Form1->ADOTable1;
    BoxRecorder boxes;
    QVERIFY(RunGuarded([&] {
        table->Edit();
        table->FieldByName("Автор")->SetAsString(QStringLiteral("Лермонтов М. Ю."));
        table->Post();
    }));
    QCOMPARE(boxes.Texts(), QStringList());
    QCOMPARE(files.Rows()[0][2], QStringLiteral("Лермонтов М. Ю."));
}

int main(int argc, char **argv)
{
    TApplication application(argc, argv);
    ReplacedCatalogueTest test;
    return QTest::qExec(&test, argc, argv);
}
#include "tst_replacedcatalogue.moc"

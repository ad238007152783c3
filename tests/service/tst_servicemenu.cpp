// The menu "Сервис": there only with [service] in tomariy.conf, its items in order, each ending
// the pending edit first, and "Резервная копия" in one click, for a file and a server catalogue.

#include "ServiceTestSupport.h"
#include "XServer.h"
#include "app/Unit1.h"
#include "platform/application/TApplication.h"
#include "platform/data/Fields.h"
#include "platform/data/TADOTable.h"
#include "tests/support/MissingService.h"
#include "tests/support/TestServer.h"

#include <QAction>
#include <QDialog>
#include <QDir>
#include <QMenu>
#include <QMenuBar>
#include <QtTest>
#include <sqlite3.h>

namespace {

QStringList menuTitles()
{
    QStringList titles;
    for (const QAction *menu : Form1->menuBar()->actions())
        titles.append(menu->text().remove(u'&'));
    return titles;
}

// The backups in `folder`, newest last.
QStringList backupsIn(const QString &folder)
{
    return QDir(folder).entryList({QStringLiteral("*.mdb")}, QDir::Files, QDir::Name);
}

// The titles of the records of a catalogue file, read with SQLite itself.
QStringList titlesIn(const QString &path)
{
    sqlite3 *db = nullptr;
    QStringList titles;
    if (sqlite3_open_v2(QFile::encodeName(path).constData(), &db, SQLITE_OPEN_READONLY, nullptr) ==
        SQLITE_OK) {
        sqlite3_stmt *select = nullptr;
        sqlite3_prepare_v2(db, "SELECT \"Название\" FROM Main ORDER BY Key", -1, &select, nullptr);
        while (select && sqlite3_step(select) == SQLITE_ROW)
            titles.append(QString::fromUtf8(reinterpret_cast<const char *>(sqlite3_column_text(select, 0))));
        sqlite3_finalize(select);
    }
    sqlite3_close(db);
    return titles;
}

const std::vector<BookRow> kBooks = {
    {"821.161.1", "84(2)", "Пушкин А. С.", "Евгений Онегин", "АСТ", "1998", "20", ""},
    {"94(47)", "63.3", "Ключевский В. О.", "Курс русской истории", "Мысль", "1987", "", ""},
};

} // namespace

class ServiceMenuTest : public QObject {
    Q_OBJECT
private slots:
    void cleanup();
    void withoutTheSectionNothingChanges();
    void menuStandsBeforeHelp();
    void everyItemEndsThePendingEdit_data();
    void everyItemEndsThePendingEdit();
    void backupInOneClick_data();
    void backupInOneClick();
    void backupOfAServerCatalogue();
};

void ServiceMenuTest::cleanup()
{
    QVERIFY(AllModalStepsRan());
    Application->DestroyForms();
}

void ServiceMenuTest::withoutTheSectionNothingChanges()
{
    TestCatalogue files;
    files.Create(kBooks);
    BoxRecorder boxes;
    StartProgramOver(files);
    QCOMPARE(menuTitles(), (QStringList{"Файл", "Таблица", "Сортировка", "Справка"}));
    QVERIFY(!Form1->findChild<QMenu *>(QStringLiteral("ServiceMenu1")));
    Form1->activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(Form1));
    QTest::keyClick(Form1->DBGrid1, Qt::Key_I, Qt::ControlModifier);
    QCoreApplication::processEvents();
    QVERIFY(!QApplication::activeModalWidget());
    for (const QWidget *window : QApplication::topLevelWidgets())
        QVERIFY(!window->isVisible() || window == Form1);
    QVERIFY(boxes.Boxes().empty());
}

void ServiceMenuTest::menuStandsBeforeHelp()
{
    TestCatalogue files;
    files.Create();
    files.WriteConfig("[service]\n");
    BoxRecorder boxes;
    StartProgramOver(files);
    QCOMPARE(menuTitles(), (QStringList{"Файл", "Таблица", "Сортировка", "Сервис", "Справка"}));
    const QList<QAction *> items = Form1->findChild<QMenu *>(QStringLiteral("ServiceMenu1"))->actions();
    QStringList captions;
    for (const QAction *item : items)
        captions.append(item->isSeparator() ? QStringLiteral("-") : item->text().remove(u'&'));
    QCOMPARE(captions, (QStringList{"Пополнение по ISBN…",
                                    "Импорт записей из файла…",
                                    "-",
                                    "Описание записи…",
                                    "Каталожные карточки…",
                                    "Список литературы…",
                                    "Сверка с Федеральным списком…",
                                    "-",
                                    "Поступление…",
                                    "Экземпляры записи…",
                                    "Этикетки…",
                                    "Списание…",
                                    "Книги учёта…",
                                    "Проверка фонда…",
                                    "-",
                                    "Выдача и возврат…",
                                    "Класс…",
                                    "Читатели…",
                                    "-",
                                    "Резервная копия"}));
    QCOMPARE(items[0]->shortcut(), QKeySequence(QStringLiteral("Ctrl+I")));
    QCOMPARE(items[15]->text().remove(u'&'), QStringLiteral("Выдача и возврат…"));
    QCOMPARE(items[15]->shortcut(), QKeySequence(Qt::Key_F9));
    QVERIFY(boxes.Boxes().empty());
}

void ServiceMenuTest::everyItemEndsThePendingEdit_data()
{
    QTest::addColumn<QString>("item");
    QTest::addColumn<QString>("window");
    QTest::newRow("Пополнение по ISBN") << "IsbnIntake1"
                                        << "";
    QTest::newRow("Импорт записей") << "ImportRecords1"
                                    << "ImportFileDialog";
    QTest::newRow("Резервная копия") << "Backup1"
                                     << "";
    QTest::newRow("Экземпляры записи") << "RecordCopies1"
                                       << "";
    QTest::newRow("Списание") << "WriteOff1"
                              << "";
    QTest::newRow("Этикетки") << "Labels1"
                              << "";
}

// A record typed in the grid and not yet stored is stored before the item's work begins.
void ServiceMenuTest::everyItemEndsThePendingEdit()
{
    QFETCH(QString, item);
    QFETCH(QString, window);
    TestCatalogue files;
    files.Create(kBooks);
    files.WriteConfig("[service]\n");
    BoxRecorder boxes;
    StartProgramOver(files);
    TADOTable *table = Form1->ADOTable1;
    table->Insert();
    table->FieldByName(QStringLiteral("Название"))->SetAsString(QStringLiteral("Набрано и не сохранено"));
    QCOMPARE(table->State(), dsInsert);
    if (!window.isEmpty())
        WhenModal(window, [](QWidget *dialog) { static_cast<QDialog *>(dialog)->reject(); });
    ServiceItem(item)->trigger();
    QCOMPARE(table->State(), dsBrowse);
    QCOMPARE(files.Rows().size(), size_t(3));
    QCOMPARE(files.Rows()[2][3], QStringLiteral("Набрано и не сохранено"));
}

void ServiceMenuTest::backupInOneClick_data()
{
    QTest::addColumn<QString>("setting");
    QTest::addColumn<QString>("folder");
    QTest::newRow("backups/ beside the program") << ""
                                                 << "backups";
    QTest::newRow("a folder of the program directory") << "backup-folder = копии/каталог\n"
                                                       << "копии/каталог";
}

void ServiceMenuTest::backupInOneClick()
{
    QFETCH(QString, setting);
    QFETCH(QString, folder);
    TestCatalogue files;
    files.Create(kBooks);
    files.WriteConfig("[service]\n" + setting.toUtf8());
    BoxRecorder boxes;
    StartProgramOver(files);
    ServiceItem(QStringLiteral("Backup1"))->trigger();
    const QString where = QDir(files.Directory()).filePath(folder);
    const QStringList backups = backupsIn(where);
    QCOMPARE(backups.size(), 1);
    QVERIFY2(backups[0].startsWith(QStringLiteral("db-")), qPrintable(backups[0]));
    QCOMPARE(titlesIn(QDir(where).filePath(backups[0])),
             (QStringList{"Евгений Онегин", "Курс русской истории"}));
    QCOMPARE(boxes.Boxes().size(), size_t(1));
    QCOMPARE(boxes.Boxes()[0].caption, QStringLiteral("Резервная копия"));
    QVERIFY2(boxes.Texts()[0].contains(QDir(where).filePath(backups[0])), qPrintable(boxes.Texts()[0]));
}

// A server's catalogue is kept as a checked .mdb copy beside the program.
void ServiceMenuTest::backupOfAServerCatalogue()
{
    if (!TestServer::Available())
        SKIP_WITHOUT_SERVICE(TestServer::MissingText());
    TestServer server(kBooks);
    TestCatalogue files;
    files.WriteConfig("[catalogue]\nserver = " + server.Url(QStringLiteral("reader")).toUtf8() +
                      "\n[service]\n");
    BoxRecorder boxes;
    StartProgramOver(files);
    QVERIFY(Form1->ADOTable1->Active());
    ServiceItem(QStringLiteral("Backup1"))->trigger();
    QVERIFY2(boxes.Boxes().size() == 1 && boxes.Boxes()[0].caption == QStringLiteral("Резервная копия"),
             qPrintable(boxes.Texts().join(u'\n')));
    const QString where = QDir(files.Directory()).filePath(QStringLiteral("backups"));
    const QStringList backups = backupsIn(where);
    QCOMPARE(backups.size(), 1);
    QCOMPARE(titlesIn(QDir(where).filePath(backups[0])),
             (QStringList{"Евгений Онегин", "Курс русской истории"}));
}

SERVICE_WINDOW_TEST_MAIN(ServiceMenuTest)
#include "tst_servicemenu.moc"

// The main window: layout, menus and access keys, the command table (every menu item and tool
// button to its command), the resize rule, and closing with typing still open in a cell.

#include "app/AccessKeys.h"
#include "app/Startup.h"
#include "app/Unit1.h"
#include "info/Unit3.h"
#include "info/Unit4.h"
#include "platform/application/TApplication.h"
#include "platform/data/Fields.h"
#include "platform/data/TADOTable.h"
#include "platform/failure/Exception.h"
#include "platform/ole/AutomationServers.h"
#include "platform/printing/Printer.h"
#include "search/Unit2.h"
#include "tests/support/SampleBooks.h"
#include "tests/support/TestCatalogue.h"
#include "tests/support/Typing.h"

#include <QDesktopServices>
#include <QHeaderView>
#include <QLineEdit>
#include <QPrinter>
#include <QWindow>
#include <QtTest>

namespace {

const std::vector<BookRow> kBooks = ThreeBooks();

// Sets the window's outer width, the frame included, as the resize rule counts it.
void setOuterWidth(QWidget *window, int outerWidth)
{
    const int frame = window->frameGeometry().width() - window->width();
    window->resize(outerWidth - frame, window->height());
}

// Drags the border at the right of the title of the column standing at `visualIndex` by `dx`
// pixels with the mouse, as the user widens or narrows a column.
void dragTitleBorder(QHeaderView *titles, int visualIndex, int dx)
{
    const int logical = titles->logicalIndex(visualIndex);
    const QPoint border(titles->sectionViewportPosition(logical) + titles->sectionSize(logical) - 1,
                        titles->height() / 2);
    QWidget *surface = titles->viewport();
    QTest::mousePress(surface, Qt::LeftButton, {}, border);
    const QPointF to = border + QPoint(dx, 0);
    QMouseEvent move(QEvent::MouseMove, to, surface->mapToGlobal(to), Qt::NoButton, Qt::LeftButton,
                     Qt::NoModifier);
    QApplication::sendEvent(surface, &move);
    QTest::mouseRelease(surface, Qt::LeftButton, {}, to.toPoint());
}

// Stands in for the desktop's mail program: records every link it is handed.
class MailProgram : public QObject {
    Q_OBJECT
public:
    MailProgram() { QDesktopServices::setUrlHandler(QStringLiteral("mailto"), this, "open"); }
    ~MailProgram() override { QDesktopServices::unsetUrlHandler(QStringLiteral("mailto")); }
    QStringList links;

public slots:
    void open(const QUrl &url) { links.append(url.toString()); }
};

// Notes which of the program's dialogs is shown modally, and closes it again.
class DialogWatch : public QObject {
public:
    DialogWatch()
    {
        connect(&poll_, &QTimer::timeout, this, [this] {
            auto *dialog = qobject_cast<QDialog *>(QApplication::activeModalWidget());
            if (!dialog || !dialog->isVisible())
                return;
            shown.append(dialog == Form2         ? "Form2"
                         : dialog == AboutBox    ? "AboutBox"
                         : dialog == OKBottomDlg ? "OKBottomDlg"
                                                 : dialog->objectName());
            dialog->done(QDialog::Rejected);
        });
        poll_.start(0);
    }
    QStringList shown;

private:
    QTimer poll_;
};

} // namespace

class MainWindowTest : public QObject {
    Q_OBJECT
private slots:
    void cleanup();
    void accessKeys_data();
    void accessKeys();
    void menusAsDesigned();
    void toolBarAsDesigned();
    void resizeRuleGivesTheFourthColumnTheRest();
    void resizeRuleFollowsAMovedColumn();
    void resizeRuleWithoutColumnsOrWidth();
    void movingTheWindowKeepsADraggedWidth();
    void addRecordTwiceLeavesOneNewRecord();
    void deleteAsksFirst_data();
    void deleteAsksFirst();
    void deleteOnEmptyViewAsksThenFails();
    void deleteOfBookWithHeldCopyRefused();
    void saveStoresOnlyWhenModified();
    void recordCommandsOnClosedTable();
    void sortItemsOrderByTheirColumn_data();
    void sortItemsOrderByTheirColumn();
    void showAllSwitchesFilterOff();
    void exitClosesTheWindow();
    void everyControlRunsItsCommand_data();
    void everyControlRunsItsCommand();
    void closingStoresTypingOpenInACell();

private:
    std::unique_ptr<TestCatalogue> files_;
    void start(const std::vector<BookRow> &rows, bool createFile = true)
    {
        files_ = std::make_unique<TestCatalogue>();
        if (createFile)
            files_->Create(rows);
        Application->SetProgramDir(files_->Directory());
        StartProgram(*Application);
        Form1->show();
        QVERIFY(QTest::qWaitForWindowExposed(Form1));
    }
    TADOTable *table() { return Form1->ADOTable1; }
};

void MainWindowTest::cleanup()
{
    Printer().UsePrinter(nullptr);
    Application->DestroyForms();
}

void MainWindowTest::accessKeys_data()
{
    QTest::addColumn<QStringList>("captions");
    QTest::addColumn<QStringList>("marked");
    QTest::newRow("Файл") << QStringList{"Экспорт в MS Excel", "Печать", "Выход"}
                          << QStringList{"Экспорт в &MS Excel", "Печать", "Выход"};
    QTest::newRow("Сортировка") << QStringList{"УДК", "ББК", "Автор", "ISBN"}
                                << QStringList{"УДК", "ББК", "Автор", "&ISBN"};
    QTest::newRow("a letter taken moves on")
        << QStringList{"Map", "Mop", "Ma"} << QStringList{"&Map", "M&op", "M&a"};
    QTest::newRow("case counts as the same key") << QStringList{"abc", "Abd"} << QStringList{"&abc", "A&bd"};
    QTest::newRow("digits") << QStringList{"Том 1", "Том 2"} << QStringList{"Том &1", "Том &2"};
    QTest::newRow("no key left") << QStringList{"ab", "a", "ba"} << QStringList{"&ab", "a", "&ba"};
    QTest::newRow("ampersand stays text") << QStringList{"R&D"} << QStringList{"&R&&D"};
}

void MainWindowTest::accessKeys()
{
    QFETCH(QStringList, captions);
    QFETCH(QStringList, marked);
    QCOMPARE(WithAccessKeys(captions), marked);
}

void MainWindowTest::menusAsDesigned()
{
    start(kBooks);
    QCOMPARE(Form1->windowTitle(), QStringLiteral("TEV База данных \"Томарий\""));
    const QList<QAction *> menus = Form1->MainMenu1->actions();
    QStringList titles;
    for (QAction *menu : menus)
        titles.append(menu->text());
    QCOMPARE(titles, (QStringList{"Файл", "Таблица", "Сортировка", "Справка"}));
    QStringList items;
    for (QMenu *menu : {Form1->N1, Form1->N15, Form1->N4, Form1->N12}) {
        for (QAction *item : menu->actions()) {
            QVERIFY(!item->isSeparator());
            QVERIFY(item->shortcut().isEmpty());
            QVERIFY(!item->isCheckable());
            QVERIFY2(!item->icon().isNull(), qPrintable(item->text()));
            QVERIFY(item->isEnabled());
            items.append(item->objectName() + "=" + item->text());
        }
    }
    QCOMPARE(items, (QStringList{"MSExcel1=Экспорт в &MS Excel", "N3=Печать", "N2=Выход",
                                 "N16=Добавить запись", "N17=Удалить запись", "N18=Сохранить изменения",
                                 "N20=Показать все", "N19=Поиск", "N5=УДК", "N6=ББК", "N7=Автор",
                                 "N8=Название", "N9=Издательство", "N10=Год", "N11=Объем", "ISBN1=&ISBN",
                                 "N13=Помощь", "N21=Написать письмо", "N14=О программе"}));
}

void MainWindowTest::toolBarAsDesigned()
{
    start(kBooks);
    QCOMPARE(Form1->ToolBar1->height(), 29);
    QCOMPARE(Form1->ToolBar1->y(), 0);
    QCOMPARE(Form1->DBGrid1->y(), 29);
    QCOMPARE(Form1->StatusBar1->height(), 19);
    QCOMPARE(Form1->StatusBar1->geometry().bottom(), Form1->ClientArea->height() - 1);
    QCOMPARE(Form1->StatusBar1->currentMessage(), QString());
    const std::pair<QToolButton *, int> buttons[] = {{Form1->SpeedButton3, 0},   {Form1->SpeedButton1, 23},
                                                     {Form1->SpeedButton2, 46},  {Form1->SpeedButton8, 69},
                                                     {Form1->SpeedButton7, 92},  {Form1->SpeedButton4, 139},
                                                     {Form1->SpeedButton5, 162}, {Form1->SpeedButton6, 209}};
    for (const auto &[button, left] : buttons) {
        QCOMPARE(button->geometry(), QRect(left, 2, 23, 22));
        QVERIFY(!button->icon().isNull());
        QCOMPARE(button->toolTipDuration(), 2500);
        QCOMPARE(button->focusPolicy(), Qt::NoFocus);
    }
    QCOMPARE(Form1->SpeedButton3->toolTip(), QStringLiteral("Сохранить изменения"));
    QCOMPARE(Form1->SpeedButton5->toolTip(), QStringLiteral("Экспорт в MS Excel"));
    QCOMPARE(QApplication::style()->styleHint(QStyle::SH_ToolTip_WakeUpDelay), 500);
    QVERIFY(Form1->DBGrid1->hasFocus());
    QCOMPARE(Form1->ClientArea->size(), QSize(686, 434));
}

void MainWindowTest::resizeRuleGivesTheFourthColumnTheRest()
{
    start(kBooks);
    TDBGrid *grid = Form1->DBGrid1;
    const int untouched = grid->ColumnWidthAt(4);
    setOuterWidth(Form1, 694);
    QCOMPARE(grid->ColumnWidthAt(3), 156);
    setOuterWidth(Form1, 1032);
    QCOMPARE(grid->ColumnWidthAt(3), 494);
    setOuterWidth(Form1, 694);
    QCOMPARE(grid->ColumnWidthAt(3), 156);
    QCOMPARE(grid->ColumnWidthAt(4), untouched);
}

void MainWindowTest::resizeRuleFollowsAMovedColumn()
{
    start(kBooks);
    TDBGrid *grid = Form1->DBGrid1;
    setOuterWidth(Form1, 694);
    const int titleWidth = grid->ColumnWidthAt(3);
    grid->horizontalHeader()->moveSection(grid->horizontalHeader()->visualIndex(4), 0); // Издательство first
    QCOMPARE(grid->ColumnField(3)->FieldName, QStringLiteral("Автор"));
    setOuterWidth(Form1, 800);
    QCOMPARE(grid->ColumnWidthAt(3), 800 - 538);
    QCOMPARE(grid->ColumnField(4)->FieldName, QStringLiteral("Название"));
    QCOMPARE(grid->ColumnWidthAt(4), titleWidth);
}

void MainWindowTest::resizeRuleWithoutColumnsOrWidth()
{
    BoxRecorder boxes;
    start({}, false); // the table stays closed: no columns
    setOuterWidth(Form1, 700);
    QCOMPARE(Form1->DBGrid1->ColumnCount(), 0);
    Application->DestroyForms();

    start(kBooks);
    setOuterWidth(Form1, 500); // the rule gives -38
    QCOMPARE(Form1->DBGrid1->ColumnWidthAt(3), 0);
    setOuterWidth(Form1, 694);
    QCOMPARE(Form1->DBGrid1->ColumnWidthAt(3), 156);
}

// The rule runs when the window's size is set or changes; moving the window is neither.
void MainWindowTest::movingTheWindowKeepsADraggedWidth()
{
    start(kBooks);
    TDBGrid *grid = Form1->DBGrid1;
    setOuterWidth(Form1, 694);
    QCOMPARE(grid->ColumnWidthAt(3), 156);
    dragTitleBorder(grid->horizontalHeader(), 3, 40);
    QCOMPARE(grid->ColumnWidthAt(3), 196);

    const QPoint target = Form1->pos() + QPoint(31, 17);
    Form1->windowHandle()->setFramePosition(target); // as the window manager moves it
    QTRY_COMPARE(Form1->pos(), target);
    QCOMPARE(grid->ColumnWidthAt(3), 196);

    setOuterWidth(Form1, 700); // a new size applies the rule again
    QCOMPARE(grid->ColumnWidthAt(3), 162);
}

void MainWindowTest::addRecordTwiceLeavesOneNewRecord()
{
    start(kBooks);
    table()->Next();
    Form1->N16->trigger();
    Form1->SpeedButton1->click();
    QCOMPARE(table()->State(), dsInsert);
    QCOMPARE(table()->RowCount(), 4);
    QCOMPARE(table()->RecNo(), 1);
    QVERIFY(Form1->DBGrid1->hasFocus());
}

void MainWindowTest::deleteAsksFirst_data()
{
    QTest::addColumn<int>("answer");
    QTest::addColumn<int>("recordsLeft");
    QTest::newRow("OK deletes") << int(IDOK) << 2;
    QTest::newRow("Cancel keeps") << int(IDCANCEL) << 3;
}

void MainWindowTest::deleteAsksFirst()
{
    QFETCH(int, answer);
    QFETCH(int, recordsLeft);
    start(kBooks);
    BoxRecorder boxes;
    boxes.Answer(answer);
    Form1->N17->trigger();
    QCOMPARE(boxes.Boxes().size(), size_t(1));
    QCOMPARE(boxes.Boxes()[0].text, QStringLiteral("Вы действительно хотите удалить эту запись?"));
    QCOMPARE(boxes.Boxes()[0].caption, QStringLiteral("Сообщение"));
    QCOMPARE(boxes.Boxes()[0].style, unsigned(MB_OKCANCEL));
    QCOMPARE(int(files_->Rows().size()), recordsLeft);
    QCOMPARE(table()->RecordCount(), recordsLeft);
}

void MainWindowTest::deleteOnEmptyViewAsksThenFails()
{
    start({});
    BoxRecorder boxes;
    Form1->SpeedButton2->click();
    QCOMPARE(boxes.Texts(), (QStringList{"Вы действительно хотите удалить эту запись?",
                                         "ADOTable1: Cannot perform this operation on an empty dataset."}));
    QCOMPARE(boxes.Boxes()[1].caption, QStringLiteral("Tomariy"));
    QCOMPARE(boxes.Boxes()[1].style, unsigned(MB_OK | MB_ICONERROR));
}

// A book whose copy is on the books stays: after the program's own question, the database's
// refusal says why and what to do first; once the copy is written off the book may go.
void MainWindowTest::deleteOfBookWithHeldCopyRefused()
{
    start(kBooks);
    files_->Execute(
        QStringLiteral("INSERT INTO Batches VALUES (1, '2027-01-10', 2027, 'дар', '', 0, 1, 1, 0, 35000, 0);"
                       "INSERT INTO Copies VALUES (1, '1', 1, 1, 35000, 1, 0, '', NULL, NULL, '')"));
    BoxRecorder boxes;
    boxes.Answer(IDOK);
    Form1->N17->trigger();
    QCOMPARE(boxes.Texts().size(), 2);
    QCOMPARE(boxes.Texts()[0], QStringLiteral("Вы действительно хотите удалить эту запись?"));
    QVERIFY2(boxes.Texts()[1].contains(QStringLiteral("экземпляры числятся в фонде. Сначала спишите их")),
             qPrintable(boxes.Texts()[1]));
    QCOMPARE(int(files_->Rows().size()), 3);
    QCOMPARE(table()->RecordCount(), 3);

    files_->Execute(QStringLiteral("INSERT INTO Acts VALUES (1, '2027-02-01', 2, '', 1, 0, 35000, 0);"
                                   "INSERT INTO ActCopies VALUES (1, 1); UPDATE Copies SET Act = 1"));
    Form1->N17->trigger();
    QCOMPARE(int(files_->Rows().size()), 2);
}

void MainWindowTest::saveStoresOnlyWhenModified()
{
    start(kBooks);
    Form1->SpeedButton3->click(); // browsing: nothing
    QCOMPARE(table()->State(), dsBrowse);
    table()->Edit();
    Form1->N18->trigger(); // nothing written yet: nothing happens
    QCOMPARE(table()->State(), dsEdit);
    table()->FieldByName("Год")->SetAsString("2011");
    Form1->N18->trigger();
    QCOMPARE(table()->State(), dsBrowse);
    QCOMPARE(files_->Rows()[0][5], QStringLiteral("2011"));
}

void MainWindowTest::recordCommandsOnClosedTable()
{
    BoxRecorder boxes;
    start({}, false);
    boxes.Clear();
    Form1->SpeedButton1->click();
    Form1->SpeedButton3->click(); // Modified is false: nothing happens
    boxes.Answer(IDOK);
    Form1->SpeedButton2->click();
    const QString closed = QStringLiteral("ADOTable1: Cannot perform this operation on a closed dataset.");
    QCOMPARE(boxes.Texts(), (QStringList{closed, "Вы действительно хотите удалить эту запись?", closed}));
    Form1->N7->trigger(); // only stored while closed
    QCOMPARE(table()->IndexFieldNames(), QStringLiteral("Автор"));
    QCOMPARE(boxes.Boxes().size(), size_t(3));
}

void MainWindowTest::sortItemsOrderByTheirColumn_data()
{
    QTest::addColumn<QString>("item");
    QTest::addColumn<QString>("column");
    QTest::addColumn<QStringList>("authors");
    const QString t = QStringLiteral("Толстой Л. Н."), p = QStringLiteral("Пушкин А. С."),
                  k = QStringLiteral("Ключевский В. О.");
    // The file holds Толстой, Пушкин, Ключевский; no column is in that order already.
    QTest::newRow("N5") << "N5"
                        << "УДК" << QStringList{k, t, p};
    QTest::newRow("N6") << "N6"
                        << "ББК" << QStringList{p, k, t};
    QTest::newRow("N7") << "N7"
                        << "Автор" << QStringList{k, p, t};
    QTest::newRow("N8") << "N8"
                        << "Название" << QStringList{k, t, p};
    QTest::newRow("N9") << "N9"
                        << "Издательство" << QStringList{p, k, t};
    QTest::newRow("N10") << "N10"
                         << "Год" << QStringList{p, t, k};
    QTest::newRow("N11") << "N11"
                         << "Объем" << QStringList{k, t, p};
    QTest::newRow("ISBN1") << "ISBN1"
                           << "ISBN" << QStringList{p, k, t};
}

void MainWindowTest::sortItemsOrderByTheirColumn()
{
    QFETCH(QString, item);
    QFETCH(QString, column);
    QFETCH(QStringList, authors);
    start({
        {"821.161.1", "84(2)", "Толстой Л. Н.", "Война и мир", "Эксмо", "2003", "100", "978-5-699-12014-7"},
        {"94(47)", "63.3", "Пушкин А. С.", "Евгений Онегин", "АСТ", "1998", "20", "5-17-005454-X"},
        {"63.3", "83.3", "Ключевский В. О.", "Афоризмы", "Мысль", "98", "", "978-5-244-00001-1"},
    });
    table()->Last();
    Form1->findChild<QAction *>(item)->trigger();
    QCOMPARE(table()->IndexFieldNames(), column);
    QStringList shown;
    for (int row = 0; row < table()->RowCount(); ++row)
        shown.append(table()->DisplayText(row, 3));
    QCOMPARE(shown, authors);
    QCOMPARE(table()->FieldByName("Автор")->AsString(), QStringLiteral("Ключевский В. О.")); // still current
}

void MainWindowTest::showAllSwitchesFilterOff()
{
    start(kBooks);
    table()->SetFilter(QStringLiteral("Год='1998'"));
    table()->SetFiltered(true);
    QCOMPARE(table()->RecordCount(), 1);
    Form1->SpeedButton8->click();
    QVERIFY(!table()->Filtered());
    QCOMPARE(table()->RecordCount(), 3);
}

void MainWindowTest::exitClosesTheWindow()
{
    start(kBooks);
    Form1->N2->trigger();
    QVERIFY(!Form1->isVisible());
}

void MainWindowTest::everyControlRunsItsCommand_data()
{
    QTest::addColumn<QString>("control");
    QTest::addColumn<QString>("command");
    const std::pair<const char *, const char *> table[] = {
        {"MSExcel1", "Export to Excel"},
        {"N3", "Print"},
        {"N2", "Exit"},
        {"N16", "Add record"},
        {"N17", "Delete record"},
        {"N18", "Save changes"},
        {"N20", "Show all"},
        {"N19", "Search"},
        {"N5", "Sort by УДК"},
        {"N6", "Sort by ББК"},
        {"N7", "Sort by Автор"},
        {"N8", "Sort by Название"},
        {"N9", "Sort by Издательство"},
        {"N10", "Sort by Год"},
        {"N11", "Sort by Объем"},
        {"ISBN1", "Sort by ISBN"},
        {"N13", "Help"},
        {"N21", "Write a letter"},
        {"N14", "About"},
        {"SpeedButton3", "Save changes"},
        {"SpeedButton1", "Add record"},
        {"SpeedButton2", "Delete record"},
        {"SpeedButton8", "Show all"},
        {"SpeedButton7", "Search"},
        {"SpeedButton4", "Print"},
        {"SpeedButton5", "Export to Excel"},
        {"SpeedButton6", "Help"},
    };
    for (const auto &[control, command] : table)
        QTest::newRow(control) << QString::fromLatin1(control) << QString::fromUtf8(command);
}

// Each menu item (triggered) and tool button (clicked with the mouse) runs its own command and
// no other. Every command leaves a trace of its own: the spreadsheet server is asked for, a page
// is printed, the window closes, a new record is pending, the delete question is asked, the
// pending change is stored, filtering goes off, an order is set, a dialog is shown, or the mail
// program is handed a link.
void MainWindowTest::everyControlRunsItsCommand()
{
    QFETCH(QString, control);
    QFETCH(QString, command);
    start(kBooks);
    QFile help(QDir(files_->Directory()).filePath(QStringLiteral("help.rtf")));
    QVERIFY(help.open(QIODevice::WriteOnly));
    help.write("{\\rtf1 Help}");
    help.close();

    // A spreadsheet that cannot start, silently: the export ends at once without a box.
    const auto spreadsheetAskedFor = std::make_shared<bool>(false);
    RegisterAutomationServer(QStringLiteral("Excel.Application"),
                             [spreadsheetAskedFor]() -> std::shared_ptr<AutomationObject> {
                                 *spreadsheetAskedFor = true;
                                 throw EAbort();
                             });
    QTemporaryDir printouts;
    const QString printout = printouts.filePath(QStringLiteral("page.pdf"));
    auto printer = std::make_unique<QPrinter>(QPrinter::HighResolution);
    printer->setOutputFormat(QPrinter::PdfFormat);
    printer->setOutputFileName(printout);
    Printer().UsePrinter(std::move(printer));
    MailProgram mail;
    BoxRecorder boxes;
    boxes.Answer(IDCANCEL);

    table()->SetFiltered(true); // no filter text: every record passes
    table()->Edit();
    table()->FieldByName(QStringLiteral("Год"))->SetAsString(QStringLiteral("2011"));

    QObject *trigger = Form1->findChild<QObject *>(control);
    QVERIFY(trigger);
    DialogWatch dialogs;
    if (auto *item = qobject_cast<QAction *>(trigger))
        item->trigger();
    else
        QTest::mouseClick(qobject_cast<QToolButton *>(trigger), Qt::LeftButton);
    if (command == u"Print")
        QTRY_VERIFY(QFileInfo(printout).size() > 0);

    const bool stored = files_->Rows()[0][5] == u"2011";
    QStringList seen;
    if (*spreadsheetAskedFor)
        seen.append("Export to Excel");
    if (QFileInfo(printout).size() > 0)
        seen.append("Print");
    if (!Form1->isVisible())
        seen.append("Exit");
    if (table()->State() == dsInsert)
        seen.append("Add record");
    if (boxes.Texts().contains(QStringLiteral("Вы действительно хотите удалить эту запись?")))
        seen.append("Delete record");
    // Only Save changes stores and leaves the view as it was; every other command that stores
    // does so on its way to a trace of its own.
    if (stored && table()->State() == dsBrowse && table()->Filtered() &&
        table()->IndexFieldNames().isEmpty() && Form1->isVisible() && !*spreadsheetAskedFor)
        seen.append("Save changes");
    if (!table()->Filtered())
        seen.append("Show all");
    if (!table()->IndexFieldNames().isEmpty())
        seen.append("Sort by " + table()->IndexFieldNames());
    const std::pair<const char *, const char *> dialogCommands[] = {
        {"Form2", "Search"}, {"OKBottomDlg", "Help"}, {"AboutBox", "About"}};
    for (const auto &[dialog, dialogCommand] : dialogCommands)
        if (dialogs.shown.contains(QLatin1String(dialog)))
            seen.append(dialogCommand);
    if (!mail.links.isEmpty())
        seen.append("Write a letter");

    QCOMPARE(seen, QStringList{command});
    QCOMPARE(dialogs.shown.size(), command == u"Search" || command == u"Help" || command == u"About" ? 1 : 0);
    QCOMPARE(boxes.Boxes().size(), size_t(command == u"Delete record" ? 1 : 0));
}

void MainWindowTest::closingStoresTypingOpenInACell()
{
    start(kBooks);
    TDBGrid *grid = Form1->DBGrid1;
    grid->setFocus();
    QTest::keyClick(grid, Qt::Key_Right);
    QTest::keyClick(grid, Qt::Key_Right); // Автор
    TypeText(grid, QStringLiteral("Гоголь"));
    QVERIFY(grid->EditorMode());
    QVERIFY(!table()->Modified()); // still only in the cell editor
    QVERIFY(Form1->close());
    QCOMPARE(files_->Rows()[0][2], QStringLiteral("Гоголь"));
}

int main(int argc, char **argv)
{
    TApplication application(argc, argv);
    MainWindowTest test;
    return QTest::qExec(&test, argc, argv);
}
#include "tst_mainwindow.moc"

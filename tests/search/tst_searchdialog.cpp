// The search dialog over a real catalogue file, driven by keys and buttons through the
// program's own start-up: completion in the search type list, the input check, the filter it
// sets, the keys that do and do not close it, its position, and a refusal by the database.

#include "app/Startup.h"
#include "app/Unit1.h"
#include "platform/application/TApplication.h"
#include "platform/data/Fields.h"
#include "platform/data/TADOTable.h"
#include "search/SearchTypes.h"
#include "search/Unit2.h"
#include "tests/support/RealMessageBox.h"
#include "tests/support/TestCatalogue.h"
#include "tests/support/Typing.h"

#include <QAbstractItemView>
#include <QClipboard>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSignalSpy>
#include <QtTest>
#include <memory>

// Where the caret stands in the list's edit part when typing begins.
enum class Caret { TextSelected, AfterText, BeforeText };
Q_DECLARE_METATYPE(Caret)

// How the text reaches the list: key by key, or committed by an input method (dead keys,
// compose, IBus or Fcitx), one character per commit or all of it in one.
enum class Typing { Keys, CommitEach, CommitAll };
Q_DECLARE_METATYPE(Typing)

namespace {

const QString kPlaceholder = QStringLiteral("-----выберите нужный тип поиска-----");
const QString kWrongInput = QStringLiteral("Неверно указан тип поиска или поиковое поле пусто");

// Columns: УДК, ББК, Автор, Название, Издательство, Год, Объем, ISBN.
const std::vector<BookRow> kBooks = {
    {"821.161.1", "84(2Рос=Рус)1", "Толстой Л. Н.", "Война и мир", "Эксмо", "2003", "1300", "5-04-003456-7"},
    {"821.161.1", "84(2Рос=Рус)1", "Пушкин А. С.", "Евгений Онегин", "АСТ", "1998", "320", "5-17-001234-5"},
    {"821.111", "84(4Вел)", "О'Генри", "Дары волхвов", "Азбука", "2010", "224", "978-5-389-00001-1"},
    {"821.161.1", "84(2Рос=Рус)1", "Толстой Л. Н.", "Анна Каренина", "Эксмо", "2005", "864", "5-04-009876-0"},
    {"", "", "  Пушкин А. С. ", "Сказки", "Детгиз", "1950", "96", ""},
    {"94(47)", "63.3(2)", "Карамзин Н. М.", "История государства Российского", "Наука", "1989", "640", ""},
};
const QStringList kAllTitles = {"Война и мир",   "Евгений Онегин", "Дары волхвов",
                                "Анна Каренина", "Сказки",         "История государства Российского"};

const QString kTolstoy = QStringLiteral("Автор='Толстой Л. Н.'");

TADOTable *table()
{
    return Form1->ADOTable1;
}

// Types `keys` into `widget` one key at a time; "\b" stands for Backspace and "\x16" for
// Ctrl+V.
void typeKeys(QWidget *widget, const QString &keys)
{
    for (const QChar ch : keys) {
        if (ch == u'\b')
            QTest::keyClick(widget, Qt::Key_Backspace);
        else if (ch == u'\x16')
            QTest::keyClick(widget, Qt::Key_V, Qt::ControlModifier);
        else
            TypeText(widget, QString(ch));
    }
}

// Hands `text` to the widget as an input method commits it, having shown it as composing text
// first (as a dead key or compose sequence does).
void commitText(QWidget *widget, const QString &text)
{
    QInputMethodEvent composing(text, {});
    QApplication::sendEvent(widget, &composing);
    QInputMethodEvent event;
    event.setCommitString(text);
    QApplication::sendEvent(widget, &event);
}

// Types `keys` by the given route; Backspace and Ctrl+V always go as keys.
void typeBy(Typing typing, QWidget *widget, const QString &keys)
{
    if (typing == Typing::CommitAll) {
        commitText(widget, keys);
        return;
    }
    for (const QChar ch : keys) {
        if (typing == Typing::CommitEach && ch != u'\b' && ch != u'\x16')
            commitText(widget, QString(ch));
        else
            typeKeys(widget, QString(ch));
    }
}

void pressKey(Qt::Key key, Qt::KeyboardModifiers modifiers = Qt::NoModifier)
{
    QTest::keyClick(QApplication::focusWidget(), key, modifiers);
}

int fieldIndex(const QString &name)
{
    for (int i = 0; i < table()->FieldCount(); ++i)
        if (table()->Fields(i)->FieldName == name)
            return i;
    return -1;
}

QStringList titlesInView()
{
    QStringList titles;
    for (int row = 0; row < table()->RowCount(); ++row)
        titles.append(table()->DisplayText(row, fieldIndex(QStringLiteral("Название"))));
    return titles;
}

QString currentTitle()
{
    return table()->FieldByName(QStringLiteral("Название"))->AsString();
}

} // namespace

class SearchDialogTest : public QObject {
    Q_OBJECT
private slots:
    void init();
    void cleanup();

    void startsWithPlaceholderAndFixedLayout();
    void tabOrderAndFocusOnEveryShowing();
    void completion_data();
    void completion();
    void completedChoiceSearchesItsColumn();
    void choiceByArrowKeysAndDropDown();
    void wrongInputShowsMessageAndChangesNothing_data();
    void wrongInputShowsMessageAndChangesNothing();
    void inputCheckIsARealBoxCentredOnTheScreen();
    void searchByEachType_data();
    void searchByEachType();
    void typedTextGoesInUnchanged();
    void narrowedViewKeepsOrder();
    void repeatedSearchChangesNothing();
    void newSearchReplacesOld();
    void noItemChosen_data();
    void noItemChosen();
    void showAllThenSameSearchAgain();
    void pendingEditEndsOnlyWhenViewChanges();
    void escapeNeverClosesEnterPressesFocusedButton();
    void closingRoutes_data();
    void closingRoutes();
    void centredOverMainWindowOnlyAtFirstShowing_data();
    void centredOverMainWindowOnlyAtFirstShowing();
    void refusedStoreLeavesDialogOpen_data();
    void refusedStoreLeavesDialogOpen();
    void closedTableOnlyStoresSettings();

private:
    void start();
    void openDialog();
    void search(int searchType, const QString &text);

    std::unique_ptr<TestCatalogue> files_;
    std::unique_ptr<BoxRecorder> boxes_;
};

void SearchDialogTest::init()
{
    files_ = std::make_unique<TestCatalogue>();
    files_->Create(kBooks);
    boxes_ = std::make_unique<BoxRecorder>();
}

void SearchDialogTest::cleanup()
{
    if (Form1 && table()->State() != dsBrowse && table()->State() != dsInactive)
        table()->Cancel();
    Application->DestroyForms();
    boxes_.reset();
    files_.reset();
}

void SearchDialogTest::start()
{
    Application->SetProgramDir(files_->Directory());
    StartProgram(*Application);
    Form1->show();
    QVERIFY(QTest::qWaitForWindowExposed(Form1));
}

void SearchDialogTest::openDialog()
{
    Form2->show();
    Form2->activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(Form2));
    // The offscreen platform reports the window active before the application has made it so.
    QTRY_COMPARE(QApplication::activeWindow(), Form2);
}

// One search as the user makes it, the search type chosen from the list.
void SearchDialogTest::search(int searchType, const QString &text)
{
    openDialog();
    Form2->ComboBox1->SetItemIndex(searchType);
    Form2->Edit1->setText(text);
    Form2->BitBtn1->click();
}

void SearchDialogTest::startsWithPlaceholderAndFixedLayout()
{
    start();
    openDialog();
    QCOMPARE(Form2->windowTitle(), QStringLiteral("Поиск - База данных \"Томарий\""));
    QCOMPARE(Form2->size(), QSize(411, 137));
    QCOMPARE(Form2->minimumSize(), Form2->maximumSize());
    QVERIFY(!(Form2->windowFlags() & Qt::WindowMaximizeButtonHint));
    QVERIFY(Form2->windowFlags() & Qt::WindowMinimizeButtonHint);
    QVERIFY(Form2->windowFlags() & Qt::WindowCloseButtonHint);
    QCOMPARE(QFontInfo(Form2->font()).pixelSize(), 13);
    QCOMPARE(QFontInfo(Form2->BitBtn1->font()).pixelSize(), 16);
    QVERIFY(QFontInfo(Form2->BitBtn2->font()).bold());

    const std::vector<std::pair<QWidget *, QRect>> places = {
        {Form2->StaticText1, {8, 16, 85, 20}}, {Form2->StaticText2, {8, 56, 86, 20}},
        {Form2->Edit1, {104, 55, 289, 24}},    {Form2->ComboBox1, {104, 16, 289, 24}},
        {Form2->BitBtn1, {65, 96, 131, 33}},   {Form2->BitBtn2, {217, 96, 129, 33}},
    };
    for (const auto &[widget, place] : places)
        QCOMPARE(widget->geometry(), place);
    QCOMPARE(Form2->StaticText1->text(), QStringLiteral("Как искать"));
    QCOMPARE(Form2->StaticText2->text(), QStringLiteral("Что искать"));
    QCOMPARE(Form2->BitBtn1->text(), QStringLiteral("ОК"));
    QCOMPARE(Form2->BitBtn2->text(), QStringLiteral("Отмена"));
    QVERIFY(!Form2->BitBtn1->isDefault() && !Form2->BitBtn2->isDefault());

    QCOMPARE(Form2->ComboBox1->ItemIndex(), 0);
    QCOMPARE(Form2->ComboBox1->currentText(), kPlaceholder);
    QCOMPARE(Form2->ComboBox1->count(), 8);
    QCOMPARE(Form2->ComboBox1->itemText(7), QStringLiteral("по ISBN"));
    QCOMPARE(Form2->ComboBox1->maxVisibleItems(), 8);
    QVERIFY(Form2->Edit1->text().isEmpty());

    // Longer than a line edit takes by default.
    const QString longText(40000, u'я');
    Form2->Edit1->setText(longText);
    QCOMPARE(Form2->Edit1->text().size(), longText.size());
}

void SearchDialogTest::tabOrderAndFocusOnEveryShowing()
{
    start();
    openDialog();
    QCOMPARE(QApplication::focusWidget(), Form2->BitBtn1);
    const std::vector<QWidget *> order = {Form2->BitBtn2, Form2->Edit1, Form2->ComboBox1, Form2->BitBtn1};
    for (QWidget *next : order) {
        pressKey(Qt::Key_Tab);
        QCOMPARE(QApplication::focusWidget(), next);
    }
    pressKey(Qt::Key_Tab); // to "Отмена"
    Form2->close();
    openDialog();
    QCOMPARE(QApplication::focusWidget(), Form2->BitBtn1);
}

void SearchDialogTest::completion_data()
{
    QTest::addColumn<Typing>("typing");
    QTest::addColumn<Caret>("caret");
    QTest::addColumn<QString>("keys");
    QTest::addColumn<int>("itemIndex");
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("selected");

    const auto selected = Caret::TextSelected;
    const auto keys = Typing::Keys;
    QTest::newRow("first item beginning so") << keys << selected << "п" << 1 << "по УДК"
                                             << "о УДК";
    QTest::newRow("four characters of by year") << keys << selected << "по г" << 6 << "по году"
                                                << "оду";
    QTest::newRow("letter case ignored") << keys << selected << "ПО А" << 3 << "по автору"
                                         << "втору";
    QTest::newRow("whole text typed") << keys << selected << "по ISBN" << 7 << "по ISBN"
                                      << "";
    QTest::newRow("placeholder completes too")
        << keys << selected << "-" << 0 << kPlaceholder << kPlaceholder.mid(1);
    QTest::newRow("begins no item") << keys << selected << "x" << -1 << "x"
                                    << "";
    QTest::newRow("typed past a completion") << keys << selected << "по гx" << -1 << "по гx"
                                             << "";
    QTest::newRow("backspace removes the tail") << keys << selected << "по г\b" << -1 << "по г"
                                                << "";
    QTest::newRow("typing after backspace completes") << keys << selected << "по г\bо" << 6 << "по году"
                                                      << "ду";
    QTest::newRow("backspace to an item's whole text") << keys << selected << "по годуу\b" << -1 << "по году"
                                                       << "";
    QTest::newRow("an item's whole text pasted") << keys << selected << "\x16" << -1 << "по году"
                                                 << "";
    QTest::newRow("after the unselected placeholder")
        << keys << Caret::AfterText << "п" << -1 << kPlaceholder + "п"
        << "";
    QTest::newRow("backspace at the placeholder's end")
        << keys << Caret::AfterText << "\b" << -1 << kPlaceholder.chopped(1) << "";
    QTest::newRow("backspace with nothing before the caret")
        << keys << Caret::BeforeText << "\b" << -1 << kPlaceholder << "";

    const auto each = Typing::CommitEach;
    QTest::newRow("committed by an input method") << each << selected << "п" << 1 << "по УДК"
                                                  << "о УДК";
    QTest::newRow("commits of by year") << each << selected << "по г" << 6 << "по году"
                                        << "оду";
    QTest::newRow("commit that begins no item") << each << selected << "x" << -1 << "x"
                                                << "";
    QTest::newRow("commit after backspace") << each << selected << "по г\bо" << 6 << "по году"
                                            << "ду";
    QTest::newRow("commit after the unselected placeholder")
        << each << Caret::AfterText << "п" << -1 << kPlaceholder + "п"
        << "";
    QTest::newRow("several characters in one commit")
        << Typing::CommitAll << selected << "по а" << 3 << "по автору"
        << "втору";
}

// The list is entered with the keyboard, as the user would, and left again with Enter and Tab,
// which must not choose an item behind the user's back.
void SearchDialogTest::completion()
{
    QFETCH(Typing, typing);
    QFETCH(Caret, caret);
    QFETCH(QString, keys);
    QFETCH(int, itemIndex);
    QFETCH(QString, text);
    QFETCH(QString, selected);

    QApplication::clipboard()->setText(QStringLiteral("по году"));
    start();
    openDialog();
    pressKey(Qt::Key_Backtab);
    SearchTypeList *list = Form2->ComboBox1;
    QCOMPARE(QApplication::focusWidget(), list);
    QCOMPARE(list->lineEdit()->selectedText(), kPlaceholder);
    if (caret == Caret::AfterText)
        pressKey(Qt::Key_End);
    if (caret == Caret::BeforeText)
        pressKey(Qt::Key_Home);
    QCOMPARE(list->ItemIndex(), 0);

    typeBy(typing, list, keys);
    QCOMPARE(list->currentText(), text);
    QCOMPARE(list->lineEdit()->selectedText(), selected);
    QCOMPARE(list->ItemIndex(), itemIndex);

    pressKey(Qt::Key_Return);
    pressKey(Qt::Key_Tab);
    QCOMPARE(QApplication::focusWidget(), Form2->BitBtn1);
    QCOMPARE(list->currentText(), text);
    QCOMPARE(list->ItemIndex(), itemIndex);
    QVERIFY(Form2->isVisible());
    QVERIFY(boxes_->Boxes().empty());
}

void SearchDialogTest::completedChoiceSearchesItsColumn()
{
    start();
    openDialog();
    pressKey(Qt::Key_Backtab);
    typeKeys(Form2->ComboBox1, QStringLiteral("по г"));
    typeKeys(Form2->Edit1, QStringLiteral("1998"));
    Form2->BitBtn1->click();
    QCOMPARE(table()->Filter(), QStringLiteral("Год='1998'"));
    QCOMPARE(titlesInView(), QStringList{"Евгений Онегин"});
}

void SearchDialogTest::choiceByArrowKeysAndDropDown()
{
    start();
    openDialog();
    pressKey(Qt::Key_Backtab);
    SearchTypeList *list = Form2->ComboBox1;
    pressKey(Qt::Key_Down);
    QCOMPARE(list->ItemIndex(), 1);
    QCOMPARE(list->currentText(), QStringLiteral("по УДК"));

    list->lineEdit()->selectAll();
    typeKeys(list, QStringLiteral("x"));
    QCOMPARE(list->ItemIndex(), -1);
    list->showPopup();
    QAbstractItemView *view = list->view();
    QTRY_VERIFY(view->isVisible());
    const QRect item = view->visualRect(view->model()->index(1, 0));
    QTest::mouseClick(view->viewport(), Qt::LeftButton, {}, item.center());
    QTRY_VERIFY(!view->isVisible());
    QCOMPARE(list->ItemIndex(), 1); // the same item as before the typing, chosen again
    QCOMPARE(list->currentText(), QStringLiteral("по УДК"));
}

void SearchDialogTest::wrongInputShowsMessageAndChangesNothing_data()
{
    QTest::addColumn<QString>("listKeys"); // typed over the selected text; empty: keep the placeholder
    QTest::addColumn<QString>("text");

    QTest::newRow("placeholder") << ""
                                 << "Пушкин А. С.";
    QTest::newRow("empty search text") << "по ав"
                                       << "";
    QTest::newRow("no item and empty text") << "x"
                                            << "";
}

void SearchDialogTest::wrongInputShowsMessageAndChangesNothing()
{
    QFETCH(QString, listKeys);
    QFETCH(QString, text);

    start();
    search(3, QStringLiteral("Толстой Л. Н."));
    table()->SetRecNo(1);
    QSignalSpy resets(table(), &TADOTable::ViewReset);

    openDialog();
    if (listKeys.isEmpty()) {
        Form2->ComboBox1->SetItemIndex(0);
    } else {
        Form2->ComboBox1->lineEdit()->selectAll();
        typeKeys(Form2->ComboBox1, listKeys);
    }
    Form2->Edit1->setText(text);
    const int chosen = Form2->ComboBox1->ItemIndex();
    const QString listText = Form2->ComboBox1->currentText();

    Form2->BitBtn1->click();
    QCOMPARE(boxes_->Boxes().size(), size_t(1));
    const MessageBoxRequest &box = boxes_->Boxes().front();
    QCOMPARE(box.text, kWrongInput);
    QCOMPARE(box.caption, QStringLiteral("Tomariy"));
    QCOMPARE(box.style, unsigned(MB_OK));

    QVERIFY(Form2->isVisible());
    QCOMPARE(Form2->ComboBox1->ItemIndex(), chosen);
    QCOMPARE(Form2->ComboBox1->currentText(), listText);
    QCOMPARE(Form2->Edit1->text(), text);
    QCOMPARE(table()->Filter(), kTolstoy);
    QVERIFY(table()->Filtered());
    QCOMPARE(table()->RecNo(), 1);
    QCOMPARE(resets.count(), 0);
}

// The box itself, as the user meets it: Enter at once on a dialog the user has moved into the
// corner of the screen shows it in the middle of the screen, not over the dialog; its one button
// "OK" is the default, and Escape closes it, leaving the dialog open as it was.
void SearchDialogTest::inputCheckIsARealBoxCentredOnTheScreen()
{
    boxes_.reset(); // real boxes from here on
    start();
    openDialog();
    Form2->windowHandle()->setFramePosition(QPoint(0, 0));
    QTRY_COMPARE(Form2->pos(), QPoint(0, 0));
    QCOMPARE(QApplication::focusWidget(), Form2->BitBtn1);

    RealBoxWatch watch(Qt::Key_Escape);
    pressKey(Qt::Key_Return);
    const ShownBox &box = watch.Shown();
    QVERIFY(box.seen);
    QCOMPARE(box.text, kWrongInput);
    QCOMPARE(box.caption, QStringLiteral("Tomariy"));
    QCOMPARE(box.icon, QMessageBox::NoIcon);
    QCOMPARE(box.buttons, QStringList{"OK"});
    QCOMPARE(box.defaultButton, QStringLiteral("OK"));
    QVERIFY(box.modal);
    QVERIFY(box.closedByKey);
    const QPoint screenCentre = QGuiApplication::primaryScreen()->availableGeometry().center();
    QVERIFY2((box.frame.center() - screenCentre).manhattanLength() <= 2,
             qPrintable(QStringLiteral("box at %1,%2").arg(box.frame.x()).arg(box.frame.y())));

    QVERIFY(Form2->isVisible());
    QCOMPARE(Form2->ComboBox1->ItemIndex(), 0);
    QVERIFY(!table()->Filtered());
}

void SearchDialogTest::searchByEachType_data()
{
    QTest::addColumn<int>("searchType");
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("expression");
    QTest::addColumn<QStringList>("titles");

    QTest::newRow("УДК") << 1 << "94(47)"
                         << "УДК='94(47)'" << QStringList{"История государства Российского"};
    QTest::newRow("ББК") << 2 << "84(4Вел)"
                         << "ББК='84(4Вел)'" << QStringList{"Дары волхвов"};
    QTest::newRow("Автор") << 3 << "Толстой Л. Н." << kTolstoy << QStringList{"Война и мир", "Анна Каренина"};
    QTest::newRow("Название") << 4 << "Сказки"
                              << "Название='Сказки'" << QStringList{"Сказки"};
    QTest::newRow("Издательство") << 5 << "Наука"
                                  << "Издательство='Наука'" << QStringList{"История государства Российского"};
    QTest::newRow("Год") << 6 << "1998"
                         << "Год='1998'" << QStringList{"Евгений Онегин"};
    QTest::newRow("ISBN") << 7 << "978-5-389-00001-1"
                          << "ISBN='978-5-389-00001-1'" << QStringList{"Дары волхвов"};
    QTest::newRow("letter case kept, equality ignores it")
        << 3 << "толстой л. н."
        << "Автор='толстой л. н.'" << QStringList{"Война и мир", "Анна Каренина"};
    QTest::newRow("no record matches") << 3 << "Лермонтов М. Ю."
                                       << "Автор='Лермонтов М. Ю.'" << QStringList{};
    QTest::newRow("blanks only") << 3 << "   "
                                 << "Автор='   '" << QStringList{};
}

void SearchDialogTest::searchByEachType()
{
    QFETCH(int, searchType);
    QFETCH(QString, text);
    QFETCH(QString, expression);
    QFETCH(QStringList, titles);

    start();
    search(searchType, text);
    QVERIFY(!Form2->isVisible());
    QVERIFY(boxes_->Boxes().empty());
    QCOMPARE(table()->Filter(), expression);
    QVERIFY(table()->Filtered());
    QCOMPARE(titlesInView(), titles);
    QCOMPARE(table()->RecNo(), titles.isEmpty() ? -1 : 0);
}

// Typed key by key: the apostrophe is doubled in the literal and the blanks stay, so exactly
// the record holding that same text is found.
void SearchDialogTest::typedTextGoesInUnchanged()
{
    const std::vector<std::tuple<QString, QString, QStringList>> cases = {
        {"О'Генри", "Автор='О''Генри'", {"Дары волхвов"}},
        {"  Пушкин А. С. ", "Автор='  Пушкин А. С. '", {"Сказки"}},
    };
    start();
    for (const auto &[typed, expression, titles] : cases) {
        openDialog();
        Form2->ComboBox1->SetItemIndex(3);
        Form2->Edit1->clear();
        typeKeys(Form2->Edit1, typed);
        QCOMPARE(Form2->Edit1->text(), typed);
        Form2->BitBtn1->click();
        QVERIFY(boxes_->Boxes().empty());
        QCOMPARE(table()->Filter(), expression);
        QCOMPARE(titlesInView(), titles);
    }
}

void SearchDialogTest::narrowedViewKeepsOrder()
{
    start();
    table()->SetIndexFieldNames(QStringLiteral("Название"));
    search(3, QStringLiteral("Толстой Л. Н."));
    QCOMPARE(titlesInView(), (QStringList{"Анна Каренина", "Война и мир"}));
    QCOMPARE(table()->RecNo(), 0);
    QCOMPARE(currentTitle(), QStringLiteral("Анна Каренина"));
}

void SearchDialogTest::repeatedSearchChangesNothing()
{
    start();
    search(3, QStringLiteral("Толстой Л. Н."));
    table()->SetRecNo(1);
    QSignalSpy resets(table(), &TADOTable::ViewReset);

    openDialog(); // the last search type and text are still there
    QCOMPARE(Form2->ComboBox1->currentText(), QStringLiteral("по автору"));
    QCOMPARE(Form2->Edit1->text(), QStringLiteral("Толстой Л. Н."));
    Form2->BitBtn1->click();
    QVERIFY(!Form2->isVisible());
    QCOMPARE(resets.count(), 0);
    QCOMPARE(table()->RecNo(), 1);
    QCOMPARE(currentTitle(), QStringLiteral("Анна Каренина"));
}

void SearchDialogTest::newSearchReplacesOld()
{
    start();
    search(3, QStringLiteral("Толстой Л. Н."));
    search(6, QStringLiteral("1998"));
    QCOMPARE(table()->Filter(), QStringLiteral("Год='1998'"));
    QCOMPARE(titlesInView(), QStringList{"Евгений Онегин"});
}

void SearchDialogTest::noItemChosen_data()
{
    QTest::addColumn<bool>("searchedBefore");
    QTest::addColumn<bool>("filteredBefore");
    QTest::addColumn<QString>("expression");
    QTest::addColumn<QStringList>("titles");
    QTest::addColumn<int>("recNo");

    QTest::newRow("never searched") << false << false << "" << kAllTitles << 0;
    QTest::newRow("after show all: last search again")
        << true << false << kTolstoy << QStringList{"Война и мир", "Анна Каренина"} << 0;
    QTest::newRow("filtering on: nothing changes")
        << true << true << kTolstoy << QStringList{"Война и мир", "Анна Каренина"} << 1;
}

void SearchDialogTest::noItemChosen()
{
    QFETCH(bool, searchedBefore);
    QFETCH(bool, filteredBefore);
    QFETCH(QString, expression);
    QFETCH(QStringList, titles);
    QFETCH(int, recNo);

    start();
    if (searchedBefore)
        search(3, QStringLiteral("Толстой Л. Н."));
    table()->SetFiltered(filteredBefore);
    table()->SetRecNo(1);

    openDialog();
    Form2->ComboBox1->lineEdit()->selectAll();
    typeKeys(Form2->ComboBox1, QStringLiteral("по чему-то"));
    QCOMPARE(Form2->ComboBox1->ItemIndex(), -1);
    Form2->Edit1->setText(QStringLiteral("Пушкин А. С."));
    Form2->BitBtn1->click();

    QVERIFY(!Form2->isVisible());
    QVERIFY(boxes_->Boxes().empty());
    QCOMPARE(table()->Filter(), expression);
    QVERIFY(table()->Filtered());
    QCOMPARE(titlesInView(), titles);
    QCOMPARE(table()->RecNo(), recNo);
}

void SearchDialogTest::showAllThenSameSearchAgain()
{
    start();
    search(3, QStringLiteral("Толстой Л. Н."));
    table()->SetRecNo(1);
    table()->SetFiltered(false); // Show all
    QCOMPARE(titlesInView(), kAllTitles);
    QCOMPARE(table()->RecNo(), 0);

    openDialog();
    QCOMPARE(Form2->ComboBox1->ItemIndex(), 3);
    QCOMPARE(Form2->Edit1->text(), QStringLiteral("Толстой Л. Н."));
    Form2->BitBtn1->click();
    QCOMPARE(table()->Filter(), kTolstoy);
    QCOMPARE(titlesInView(), (QStringList{"Война и мир", "Анна Каренина"}));
}

void SearchDialogTest::pendingEditEndsOnlyWhenViewChanges()
{
    start();
    table()->Edit();
    table()->FieldByName(QStringLiteral("Год"))->SetAsString(QStringLiteral("2004"));
    search(3, QStringLiteral("Толстой Л. Н."));
    QCOMPARE(table()->State(), dsBrowse);
    QCOMPARE(files_->Rows()[0][5], QStringLiteral("2004"));

    table()->Insert();
    search(3, QStringLiteral("Толстой Л. Н.")); // the same search: the new record stays pending
    QCOMPARE(table()->State(), dsInsert);

    search(6, QStringLiteral("2004")); // a new view: the unchanged new record is dropped
    QCOMPARE(table()->State(), dsBrowse);
    QCOMPARE(titlesInView(), QStringList{"Война и мир"});
    QCOMPARE(files_->Rows().size(), kBooks.size());
}

void SearchDialogTest::escapeNeverClosesEnterPressesFocusedButton()
{
    start();
    openDialog();
    pressKey(Qt::Key_Escape);
    QVERIFY(Form2->isVisible());

    // Enter at once at the first showing presses "ОК" with the placeholder chosen.
    pressKey(Qt::Key_Return);
    QCOMPARE(boxes_->Texts(), QStringList{kWrongInput});
    QVERIFY(Form2->isVisible());

    // Enter in the search text box presses no button.
    boxes_->Clear();
    Form2->Edit1->setFocus();
    QCOMPARE(QApplication::focusWidget(), Form2->Edit1);
    pressKey(Qt::Key_Escape);
    pressKey(Qt::Key_Return);
    pressKey(Qt::Key_Enter, Qt::KeypadModifier);
    QVERIFY(boxes_->Boxes().empty());
    QVERIFY(Form2->isVisible());

    Form2->BitBtn2->setFocus();
    pressKey(Qt::Key_Escape);
    QVERIFY(Form2->isVisible());
    pressKey(Qt::Key_Enter, Qt::KeypadModifier);
    QVERIFY(!Form2->isVisible());
    QVERIFY(boxes_->Boxes().empty());
    QVERIFY(!table()->Filtered());
}

void SearchDialogTest::closingRoutes_data()
{
    QTest::addColumn<QString>("route");
    QTest::addColumn<bool>("filtered");

    QTest::newRow("ОК") << "ok" << true;
    QTest::newRow("Отмена") << "cancel" << false;
    QTest::newRow("close button") << "close" << false;
}

// Shown modally, as the main window shows it; the dialog is worked from inside its own loop.
void SearchDialogTest::closingRoutes()
{
    QFETCH(QString, route);
    QFETCH(bool, filtered);

    start();
    bool modalWhileShown = false;
    QTimer::singleShot(0, Form2, [&] {
        modalWhileShown = QApplication::activeModalWidget() == Form2;
        QTest::keyClick(Form2->BitBtn1, Qt::Key_Escape);
        if (!Form2->isVisible())
            return;
        Form2->ComboBox1->SetItemIndex(3);
        Form2->Edit1->setText(QStringLiteral("Толстой Л. Н."));
        if (route == "ok")
            Form2->BitBtn1->click();
        else if (route == "cancel")
            Form2->BitBtn2->click();
        else
            Form2->close();
    });
    // A way out should the dialog fail to close, so a fault fails the test instead of hanging it.
    QTimer::singleShot(5000, Form2, [] { Form2->done(-1); });

    QCOMPARE(Form2->ShowModal(), int(QDialog::Rejected));
    QVERIFY(modalWhileShown);
    QVERIFY(!Form2->isVisible());
    QCOMPARE(table()->Filtered(), filtered);
    QCOMPARE(table()->Filter(), filtered ? kTolstoy : QString());
    QCOMPARE(Form2->Edit1->text(), QStringLiteral("Толстой Л. Н.")); // kept for the next showing
}

void SearchDialogTest::centredOverMainWindowOnlyAtFirstShowing_data()
{
    QTest::addColumn<QRect>("mainWindow");
    QTest::addColumn<bool>("clampedToZero");

    QTest::newRow("inside the screen") << QRect(101, 51, 801, 601) << false;
    QTest::newRow("main window narrower than the dialog") << QRect(20, 10, 300, 100) << true;
}

void SearchDialogTest::centredOverMainWindowOnlyAtFirstShowing()
{
    QFETCH(QRect, mainWindow);
    QFETCH(bool, clampedToZero);

    start();
    // The window's layout would keep it wider than the dialog; let it be as small as asked.
    for (QWidget *part : Form1->findChildren<QWidget *>())
        part->setMinimumSize(0, 0);
    Form1->setMinimumSize(0, 0);
    Form1->setGeometry(mainWindow);
    openDialog();
    const QRect main = Form1->frameGeometry();
    const QRect dialog = Form2->frameGeometry();
    const QPoint expected(std::max(0, main.left() + (main.width() - dialog.width()) / 2),
                          std::max(0, main.top() + (main.height() - dialog.height()) / 2));
    QCOMPARE(dialog.topLeft(), expected);
    QCOMPARE(expected == QPoint(0, 0), clampedToZero);
    QCOMPARE(Form2->windowHandle()->transientParent(), Form1->windowHandle());

    Form2->move(30, 40); // moved by the user
    Form2->close();
    Form1->move(main.topLeft() + QPoint(50, 50));
    openDialog();
    QCOMPARE(Form2->pos(), QPoint(30, 40));
}

void SearchDialogTest::refusedStoreLeavesDialogOpen_data()
{
    QTest::addColumn<bool>("filteredBefore");
    QTest::addColumn<QString>("filterAfter");

    QTest::newRow("filtering off: expression stored") << false << "Год='1998'";
    QTest::newRow("filtering on: expression as before") << true << kTolstoy;
}

void SearchDialogTest::refusedStoreLeavesDialogOpen()
{
    QFETCH(bool, filteredBefore);
    QFETCH(QString, filterAfter);

    files_->Execute(
        "CREATE TRIGGER refuse BEFORE UPDATE ON Main BEGIN SELECT RAISE(ABORT, 'refused by a rule'); END;");
    start();
    if (filteredBefore)
        search(3, QStringLiteral("Толстой Л. Н."));
    table()->Edit();
    table()->FieldByName(QStringLiteral("Год"))->SetAsString(QStringLiteral("2010"));
    const QStringList titlesBefore = titlesInView();

    search(6, QStringLiteral("1998"));
    QCOMPARE(boxes_->Texts(), QStringList{"refused by a rule."});
    QCOMPARE(boxes_->Boxes().front().style, unsigned(MB_OK | MB_ICONERROR));
    QVERIFY(Form2->isVisible());
    QCOMPARE(Form2->ComboBox1->ItemIndex(), 6);
    QCOMPARE(Form2->Edit1->text(), QStringLiteral("1998"));
    QCOMPARE(table()->Filtered(), filteredBefore);
    QCOMPARE(table()->Filter(), filterAfter);
    QCOMPARE(table()->State(), dsEdit);
    QCOMPARE(table()->FieldByName(QStringLiteral("Год"))->AsString(), QStringLiteral("2010"));
    QCOMPARE(titlesInView(), titlesBefore);
}

void SearchDialogTest::closedTableOnlyStoresSettings()
{
    files_ = std::make_unique<TestCatalogue>(); // no db.mdb
    start();
    QCOMPARE(table()->State(), dsInactive);
    boxes_->Clear();

    search(3, QStringLiteral("Толстой Л. Н."));
    QVERIFY(boxes_->Boxes().empty());
    QVERIFY(!Form2->isVisible());
    QCOMPARE(table()->Filter(), kTolstoy);
    QVERIFY(table()->Filtered());
}

int main(int argc, char **argv)
{
    // A box or modal loop that nobody answers fails the test quickly instead of hanging it.
    qputenv("QTEST_FUNCTION_TIMEOUT", "20000");
    TApplication application(argc, argv);
    SearchDialogTest test;
    return QTest::qExec(&test, argc, argv);
}
#include "tst_searchdialog.moc"

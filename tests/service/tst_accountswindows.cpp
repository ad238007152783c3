// The windows of the books of account driven as a librarian drives them, in a real X server,
// opened from the Сервис menu over a catalogue file: "Поступление…" with ISBNs scanned (the
// digits typed, then Enter), the count and the price typed, "Принять" clicked and the numbers
// shown; "Списание…" with inventory numbers typed and the act's total shown before anything is
// stored; "Экземпляры записи…" with a copy chosen by the mouse and its place typed.

#include "ServiceTestSupport.h"
#include "XServer.h"
#include "app/Unit1.h"
#include "catalogue/store/CatalogueAddress.h"
#include "catalogue/store/CatalogueStore.h"
#include "catalogue/store/StoredAccounts.h"
#include "platform/application/TApplication.h"
#include "service/accounts/CopiesDialog.h"
#include "service/accounts/ReceiptDialog.h"
#include "service/accounts/WriteOffDialog.h"
#include "tests/support/SampleBooks.h"
#include "tests/support/Typing.h"

#include <QAction>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QSpinBox>
#include <QTableWidget>
#include <QtTest>

namespace {

// The window of type `Window` the menu item `item` opens, shown and active.
template <typename Window>
Window *openFromMenu(const QString &item)
{
    QAction *action = ServiceItem(item);
    if (!action)
        return nullptr;
    action->trigger();
    Window *window = nullptr;
    if (!QTest::qWaitFor([&] { return (window = Form1->findChild<Window *>()) && window->isVisible(); })) {
        qWarning("%s did not open a window", qPrintable(item));
        return nullptr;
    }
    // Without a window manager a new window is not made active by itself.
    window->activateWindow();
    if (!QTest::qWaitForWindowActive(window)) {
        qWarning("the window of %s did not become active", qPrintable(item));
        return nullptr;
    }
    return window;
}

template <typename Widget>
Widget *child(QWidget *window, const char *name)
{
    return window->findChild<Widget *>(QString::fromLatin1(name));
}

// Clicks into `edit`, selects what it holds and types `text` over it.
void typeInto(QWidget *edit, const QString &text)
{
    QTest::mouseClick(edit, Qt::LeftButton);
    QTest::keyClick(edit, Qt::Key_A, Qt::ControlModifier);
    TypeText(edit, text);
}

QString text(QWidget *window, const char *label)
{
    return child<QLabel>(window, label)->text();
}

// Three copies of "Война и мир" (1 to 3) and one of "Евгений Онегин" (4), received ten days
// ago; copy 3 written off since.
void receiveFour(const TestCatalogue &files)
{
    const std::unique_ptr<CatalogueStore> store = OpenCatalogueStore(CatalogueAddress(files.DatabasePath()));
    ReceiptHeader header;
    header.date = QDate::currentDate().addDays(-10);
    header.source = QStringLiteral("дар");
    ReceiptItem three, one;
    three.line = 2, three.book = 1, three.count = 3, three.price = Money::FromKopecks(35000);
    one.line = 3, one.book = 2, one.count = 1, one.price = Money::FromKopecks(10000);
    StoreReceipt(*store, header, {three, one});
    StoreWriteOff(*store, {QDate::currentDate().addDays(-5), WriteOffReason::Lost, {3}, {}});
}

AccountsSnapshot stored(const TestCatalogue &files)
{
    return ReadAccounts(*OpenCatalogueStore(CatalogueAddress(files.DatabasePath())));
}

} // namespace

class AccountsWindowsTest : public QObject {
    Q_OBJECT
private slots:
    void cleanup();
    void receiptOfScannedIsbns();
    void writeOffOfTypedNumbers();
    void placeOfAChosenCopy();
};

void AccountsWindowsTest::cleanup()
{
    Application->DestroyForms();
}

void AccountsWindowsTest::receiptOfScannedIsbns()
{
    TestCatalogue files;
    std::vector<BookRow> books = TwoBooks();
    books[1][7] = QStringLiteral("5-280-00001-9");
    files.Create(books);
    files.WriteConfig("[service]\n");
    BoxRecorder boxes;
    StartProgramOver(files); // "Война и мир" is the current record
    auto *window = openFromMenu<ReceiptDialog>(QStringLiteral("Receipt1"));
    QVERIFY(window);
    QCOMPARE(window->windowTitle(), QStringLiteral("Поступление"));

    typeInto(child<QLineEdit>(window, "sourceEdit"), QStringLiteral("ООО «Книжный мир»"));
    typeInto(child<QSpinBox>(window, "countBox"), QStringLiteral("2"));
    typeInto(child<QLineEdit>(window, "priceEdit"), QStringLiteral("120,50"));
    QTest::mouseClick(child<QLineEdit>(window, "isbnEdit"), Qt::LeftButton);
    Scan(QStringLiteral("9785280000018")); // "Евгений Онегин" by its ISBN-13
    Scan(QStringLiteral("9780000000002")); // a book the catalogue does not hold
    QVERIFY2(text(window, "stateLabel").contains(QStringLiteral("нет в каталоге")),
             qPrintable(text(window, "stateLabel")));
    typeInto(child<QSpinBox>(window, "countBox"), QStringLiteral("1"));
    typeInto(child<QLineEdit>(window, "priceEdit"), QStringLiteral("350"));
    QTest::mouseClick(child<QPushButton>(window, "currentButton"), Qt::LeftButton);
    auto *lines = child<QTableWidget>(window, "linesTable");
    QCOMPARE(lines->rowCount(), 2);
    QVERIFY(stored(files).batches.empty()); // nothing stored before "Принять"

    QTest::mouseClick(child<QPushButton>(window, "acceptButton"), Qt::LeftButton);
    QCOMPARE(text(window, "stateLabel"),
             QStringLiteral("Принято экземпляров: 3; запись КСУ № 1 за %1 г.; инвентарные номера 1–3.")
                 .arg(QDate::currentDate().year()));
    QCOMPARE(lines->item(0, 0)->text(), QStringLiteral("Пушкин А. С. Евгений Онегин"));
    QCOMPARE(lines->item(0, 3)->text(), QStringLiteral("1–2"));
    QCOMPARE(lines->item(1, 0)->text(), QStringLiteral("Толстой Л. Н. Война и мир"));
    QCOMPARE(lines->item(1, 3)->text(), QStringLiteral("3"));
    const AccountsSnapshot accounts = stored(files);
    QCOMPARE(accounts.batches.size(), size_t(1));
    QCOMPARE(accounts.batches[0].source, QStringLiteral("ООО «Книжный мир»"));
    QCOMPARE(accounts.copies.size(), size_t(3));
    QCOMPARE(accounts.copies[1].price, Money::FromKopecks(12050));
    QCOMPARE(accounts.copies[2].price, Money::FromKopecks(35000));
    QVERIFY(boxes.Boxes().empty());
}

void AccountsWindowsTest::writeOffOfTypedNumbers()
{
    TestCatalogue files;
    files.Create(TwoBooks());
    receiveFour(files);
    files.WriteConfig("[service]\n");
    BoxRecorder boxes;
    StartProgramOver(files);
    auto *window = openFromMenu<WriteOffDialog>(QStringLiteral("WriteOff1"));
    QVERIFY(window);

    QTest::mouseClick(child<QLineEdit>(window, "inventoryEdit"), Qt::LeftButton);
    Scan(QStringLiteral("4"));
    Scan(QStringLiteral("1"));
    Scan(QStringLiteral("3")); // written off already: named, left off
    QVERIFY2(text(window, "stateLabel").contains(QStringLiteral("уже списан по акту № 1")),
             qPrintable(text(window, "stateLabel")));
    QCOMPARE(child<QListWidget>(window, "copiesList")->count(), 2);
    QCOMPARE(text(window, "totalLabel"), QStringLiteral("В акте экземпляров: 2 на сумму 450,00 руб."));
    QCOMPARE(stored(files).acts.size(), size_t(1)); // the total is shown before anything is stored

    QTest::mouseClick(child<QPushButton>(window, "writeOffButton"), Qt::LeftButton);
    QTRY_COMPARE(stored(files).acts.size(), size_t(2));
    const AccountsSnapshot accounts = stored(files);
    QCOMPARE(accounts.acts.back().copies, (std::vector<qint64>{1, 4}));
    QCOMPARE(accounts.acts.back().recorded.Sum(), Money::FromKopecks(45000));
    QVERIFY(!boxes.Texts().isEmpty() && boxes.Texts().last().contains(QStringLiteral("на сумму 450,00")));
}

void AccountsWindowsTest::placeOfAChosenCopy()
{
    TestCatalogue files;
    files.Create(TwoBooks());
    receiveFour(files);
    files.WriteConfig("[service]\n");
    BoxRecorder boxes;
    StartProgramOver(files); // "Война и мир", with copies 1 to 3, is the current record
    auto *window = openFromMenu<CopiesDialog>(QStringLiteral("RecordCopies1"));
    QVERIFY(window);
    auto *table = child<QTableWidget>(window, "copiesTable");
    QCOMPARE(table->rowCount(), 3);

    const QRect second = table->visualItemRect(table->item(1, 0));
    QTest::mouseClick(table->viewport(), Qt::LeftButton, {}, second.center());
    typeInto(child<QLineEdit>(window, "placeEdit"), QStringLiteral("читальный зал"));
    QTest::mouseClick(child<QPushButton>(window, "savePlaceButton"), Qt::LeftButton);

    const AccountsSnapshot accounts = stored(files);
    QCOMPARE(accounts.copies[1].place, QStringLiteral("читальный зал"));
    QCOMPARE(accounts.copies[0].place, QString());
    QCOMPARE(accounts.copies[2].place, QString());
}

SERVICE_WINDOW_TEST_MAIN(AccountsWindowsTest)
#include "tst_accountswindows.moc"

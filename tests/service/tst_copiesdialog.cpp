// "Экземпляры записи" and "Списание" over a catalogue file with a batch received: the current
// record's copies listed with their state, a place changed, chosen copies written off by one act
// (the written-off ones among them left alone); copies scanned into an act with its total shown
// before it is stored; refusals shown with nothing stored.

#include "catalogue/store/CatalogueAddress.h"
#include "catalogue/store/CatalogueStore.h"
#include "catalogue/store/StoredAccounts.h"
#include "platform/printing/PrintDialog.h"
#include "service/accounts/CopiesDialog.h"
#include "service/accounts/ReceiptDialog.h"
#include "service/accounts/RegistersDialog.h"
#include "service/accounts/WriteOffDialog.h"
#include "tests/support/CatalogueView.h"
#include "tests/support/PdfPages.h"
#include "tests/support/SampleBooks.h"

#include <QDateEdit>
#include <QItemSelectionModel>
#include <QLabel>
#include <QLineEdit>
#include <QSpinBox>
#include <QTableWidget>
#include <QtTest>

namespace {

QTableWidget *copiesTable(CopiesDialog &dialog)
{
    return dialog.findChild<QTableWidget *>(QStringLiteral("copiesTable"));
}

// Selects exactly the given zero-based rows. The old selection is cleared once, then each row is
// added with Select; clearing on each step would keep only the last row. Going through the
// selection model avoids simulated clicks with modifier keys.
void choose(CopiesDialog &dialog, const std::vector<int> &rows)
{
    QTableWidget *table = copiesTable(dialog);
    table->clearSelection();
    for (const int row : rows)
        table->selectionModel()->select(table->model()->index(row, 0),
                                        QItemSelectionModel::Select | QItemSelectionModel::Rows);
}

} // namespace

// Three copies of Война и мир (1 to 3) and one of Евгений Онегин (4); copy 3 written off.
void receiveFour(const TestCatalogue &files)
{
    {
        // The inner braces close this store before the caller opens its own view of the same file.
        const std::unique_ptr<CatalogueStore> store =
            OpenCatalogueStore(CatalogueAddress(files.DatabasePath()));
        ReceiptHeader header;
        header.date = QDate(2027, 1, 10);
        header.source = QStringLiteral("дар");
        ReceiptItem three, one;
        // Prices are in kopecks, so 35000 is 350,00. The batch comes to 3 × 350,00 + 100,00 =
        // 1150,00, the sum the КСУ row of the registers test looks for.
        three.line = 2, three.book = 1, three.count = 3, three.price = Money::FromKopecks(35000);
        one.line = 3, one.book = 2, one.count = 1, one.price = Money::FromKopecks(10000);
        // The receipt has to come first: it creates inventory numbers 1 to 4 in the order of the
        // items, and the act below names number 3.
        StoreReceipt(*store, header, {three, one});
        StoreWriteOff(*store, {QDate(2027, 1, 20), WriteOffReason::Lost, {3}, {}});
    }
}

// Each test builds its own catalogue file and opens one dialog over it. The four tests that store
// something read the accounts back through a newly opened store, so they check what reached the
// file and not what the dialog remembers. BoxRecorder collects the message boxes, whose texts some
// tests then read. All but the receipt test start from receiveFour, so a change to its numbers,
// prices or dates changes their expected values.
class CopiesDialogTest : public QObject {
    Q_OBJECT
private slots:
    void listsChangesAndWritesOff();
    void scannedCopiesMakeOneAct();
    void draftLeavesOffWhatCannotGo();
    void receiptFromScannedIsbnsAndTheCurrentRecord();
    void registersSavedAndPrintCancelled_data();
    void registersSavedAndPrintCancelled();
};

void CopiesDialogTest::listsChangesAndWritesOff()
{
    TestCatalogue files;
    files.Create(TwoBooks());
    receiveFour(files);
    CatalogueView view(files);
    BoxRecorder boxes;
    CopiesDialog dialog(1, QStringLiteral("Толстой Л. Н. Война и мир"), view.connection, nullptr);
    // The accounts hold four copies, but the dialog was opened for record 1 and leaves out copy 4,
    // which belongs to record 2.
    QCOMPARE(dialog.Copies().size(), size_t(3));
    // Row 0 is inventory number 1. Column 2 shows the receipt entry, 3 the price and 5 the state.
    QCOMPARE(copiesTable(dialog)->item(0, 2)->text(), QStringLiteral("КСУ № 1 от 10.01.2027"));
    QCOMPARE(copiesTable(dialog)->item(0, 3)->text(), QStringLiteral("350,00"));
    QCOMPARE(copiesTable(dialog)->item(2, 5)->text(), QStringLiteral("списан по акту № 1 от 20.01.2027"));

    QVERIFY(!dialog.SavePlace()); // nothing chosen: a box, nothing stored
    choose(dialog, {1});
    dialog.findChild<QLineEdit *>(QStringLiteral("placeEdit"))->setText(QStringLiteral("читальный зал"));
    QVERIFY(dialog.SavePlace());
    // The list is read again after saving; index 1 is inventory number 2, the row chosen above.
    QCOMPARE(dialog.Copies()[1].place, QStringLiteral("читальный зал"));

    dialog.findChild<QDateEdit *>(QStringLiteral("dateEdit"))->setDate(QDate(2027, 2, 1));
    choose(dialog, {0, 2}); // the second one went already
    // WriteOff returns the number of the stored act: 2, because receiveFour made act 1. Rows 0 and
    // 2 are copies 1 and 3, but only copy 1 enters the act, which is why the box reports one copy
    // for 350,00.
    QCOMPARE(dialog.WriteOff(), qint64(2));
    // Twenty characters end just after the act's number, so the date is not compared here.
    QCOMPARE(copiesTable(dialog)->item(0, 5)->text().left(20), QStringLiteral("списан по акту № 2 о"));
    QVERIFY(boxes.Texts().last().contains(QStringLiteral("акт № 2: списано экземпляров: 1 на сумму 350,00")));

    const AccountsSnapshot stored = ReadAccounts(*OpenCatalogueStore(CatalogueAddress(files.DatabasePath())));
    QCOMPARE(stored.acts.size(), size_t(2));
    QCOMPARE(stored.copies[1].place, QStringLiteral("читальный зал"));
    // Copy 2 got a new place but was never chosen for an act, so it must remain without one.
    QCOMPARE(stored.copies[1].act, std::nullopt);
    // Only copy 3 is chosen, and it has already gone. With nothing left to write off the result is
    // 0 and the number of acts stays at two.
    choose(dialog, {2});
    QCOMPARE(dialog.WriteOff(), qint64(0));
    QCOMPARE(ReadAccounts(*OpenCatalogueStore(CatalogueAddress(files.DatabasePath()))).acts.size(),
             size_t(2));
}

void CopiesDialogTest::scannedCopiesMakeOneAct()
{
    TestCatalogue files;
    files.Create(TwoBooks());
    receiveFour(files);
    CatalogueView view(files);
    BoxRecorder boxes;
    WriteOffDialog dialog(view.connection, nullptr);
    dialog.findChild<QDateEdit *>(QStringLiteral("dateEdit"))->setDate(QDate(2027, 2, 1));
    auto *scan = dialog.findChild<QLineEdit *>(QStringLiteral("inventoryEdit"));
    for (const char *typed : {"4", "1"}) { // as a scanner types: the digits, then Enter
        QTest::keyClicks(scan, QString::fromLatin1(typed));
        QTest::keyClick(scan, Qt::Key_Return);
    }
    // The dialog keeps the order of scanning, whereas the stored act further down lists the same
    // copies by number, 1 then 4.
    QCOMPARE(dialog.Chosen(), (std::vector<qint64>{4, 1}));
    // Copy 4 costs 100,00 and copy 1 costs 350,00, together 450,00 or 45000 kopecks.
    QCOMPARE(dialog.Total().Sum(), Money::FromKopecks(45000));
    QCOMPARE(dialog.findChild<QLabel *>(QStringLiteral("totalLabel"))->text(),
             QStringLiteral("В акте экземпляров: 2 на сумму 450,00 руб."));
    // AddCopy returns the reason for a refusal. The three cases are a copy written off earlier,
    // one already in this list and a number the accounts do not have; none of them may change the
    // list, which still holds two copies.
    QVERIFY(dialog.AddCopy(QStringLiteral("3")).contains(QStringLiteral("уже списан по акту № 1")));
    QVERIFY(dialog.AddCopy(QStringLiteral("1")).contains(QStringLiteral("уже в списке")));
    QVERIFY(dialog.AddCopy(QStringLiteral("99")).contains(QStringLiteral("нет в учёте")));
    QCOMPARE(dialog.Chosen().size(), size_t(2));

    QCOMPARE(dialog.WriteOff(), qint64(2));
    QVERIFY(boxes.Texts().last().contains(QStringLiteral("на сумму 450,00")));
    const AccountsSnapshot stored = ReadAccounts(*OpenCatalogueStore(CatalogueAddress(files.DatabasePath())));
    QCOMPARE(stored.acts.back().copies, (std::vector<qint64>{1, 4}));
    // The act carries its own recorded sum, and it must equal the total shown before storing.
    QCOMPARE(stored.acts.back().recorded.Sum(), Money::FromKopecks(45000));
    QCOMPARE(dialog.WriteOff(), qint64(0)); // the list is empty again
    QCOMPARE(ReadAccounts(*OpenCatalogueStore(CatalogueAddress(files.DatabasePath()))).acts.size(),
             size_t(2));
}

// A draft made from copies read earlier: the one written off since is named and left off, the
// rest stored with the draft's reason and note.
void CopiesDialogTest::draftLeavesOffWhatCannotGo()
{
    TestCatalogue files;
    files.Create(TwoBooks());
    receiveFour(files);
    CatalogueView view(files);
    BoxRecorder boxes;
    const QString note = QStringLiteral("по решению комиссии");
    // The draft gives date, reason, copies and note in that order. Copy 3 is in receiveFour's act
    // 1, so the dialog drops it on opening and names it in the state label.
    WriteOffDialog dialog(view.connection, {QDate(2027, 2, 1), WriteOffReason::OffProfile, {1, 3}, note},
                          nullptr);
    QCOMPARE(dialog.Chosen(), (std::vector<qint64>{1}));
    QVERIFY(dialog.findChild<QLabel *>(QStringLiteral("stateLabel"))
                ->text()
                .contains(QStringLiteral("Инв. № 3 уже списан по акту № 1")));
    QCOMPARE(dialog.WriteOff(), qint64(2));
    // The act is copied out because the snapshot it comes from is a temporary that ends with this
    // statement.
    const Act stored = ReadAccounts(*OpenCatalogueStore(CatalogueAddress(files.DatabasePath()))).acts.back();
    QCOMPARE(stored.copies, (std::vector<qint64>{1}));
    QCOMPARE(stored.date, QDate(2027, 2, 1));
    QCOMPARE(stored.reason, WriteOffReason::OffProfile);
    QCOMPARE(stored.note, note);
}

// An ISBN scanned (in either form), the current record added, each with its count and price;
// "Принять" stores the batch and shows the numbers each line got.
void CopiesDialogTest::receiptFromScannedIsbnsAndTheCurrentRecord()
{
    TestCatalogue files;
    std::vector<BookRow> books = TwoBooks();
    // Gives the second record its ISBN in the ten-digit form. The scan below uses the
    // thirteen-digit form of the same book: 978 is put before 528000001 and the check digit
    // changes from 9 to 8, so a plain text comparison would not find it.
    books[1][7] = QStringLiteral("5-280-00001-9");
    files.Create(books);
    CatalogueView view(files);
    BoxRecorder boxes;
    // The 1 is the current record, which AddCurrent adds later.
    ReceiptDialog dialog(view.connection, 1, nullptr);
    dialog.findChild<QLineEdit *>(QStringLiteral("sourceEdit"))->setText(QStringLiteral("дар"));
    auto *price = dialog.findChild<QLineEdit *>(QStringLiteral("priceEdit"));
    QVERIFY(dialog.AddIsbn(QStringLiteral("9785280000018")).contains(QStringLiteral("Цена"))); // no price yet
    price->setText(QStringLiteral("120,50"));
    // A line takes the count and price that stand in the fields when it is added. The scanned book
    // gets 2 copies; the count is then set to 1 for the current record, while the price stays at
    // 120,50.
    dialog.findChild<QSpinBox *>(QStringLiteral("countBox"))->setValue(2);
    auto *scan = dialog.findChild<QLineEdit *>(QStringLiteral("isbnEdit"));
    QTest::keyClicks(scan, QStringLiteral("9785280000018")); // the same book as its ISBN-13
    QTest::keyClick(scan, Qt::Key_Return);
    QVERIFY(dialog.AddIsbn(QStringLiteral("978-0-00-000000-2")).contains(QStringLiteral("нет в каталоге")));
    dialog.findChild<QSpinBox *>(QStringLiteral("countBox"))->setValue(1);
    QCOMPARE(dialog.AddCurrent(), QString());
    // The ISBN without a price and the unknown ISBN added no line, which leaves the scanned book
    // and the current record.
    QCOMPARE(dialog.Items().size(), size_t(2));

    const std::optional<PlannedReceipt> stored = dialog.Accept();
    QVERIFY(stored);
    // This catalogue had no copies before, so 2 + 1 copies take numbers 1 to 3. The date field was
    // left alone, hence the current year.
    QCOMPARE(dialog.findChild<QLabel *>(QStringLiteral("stateLabel"))->text(),
             QStringLiteral("Принято экземпляров: 3; запись КСУ № 1 за %1 г.; инвентарные номера 1–3.")
                 .arg(QDate::currentDate().year()));
    QCOMPARE(dialog.findChild<QTableWidget *>(QStringLiteral("linesTable"))->item(0, 3)->text(),
             QStringLiteral("1–2"));
    const AccountsSnapshot accounts =
        ReadAccounts(*OpenCatalogueStore(CatalogueAddress(files.DatabasePath())));
    QCOMPARE(accounts.copies.size(), size_t(3));
    // Numbers follow the order of the lines: the scanned book, record 2, has 1 and 2, and the
    // current record has 3.
    QCOMPARE(accounts.copies[0].book, qint64(2));
    QCOMPARE(accounts.copies[0].price, Money::FromKopecks(12050));
    QCOMPARE(accounts.copies[2].book, qint64(1));
    QVERIFY(!dialog.Accept()); // no lines left: refused in a box, nothing stored
    QCOMPARE(ReadAccounts(*OpenCatalogueStore(CatalogueAddress(files.DatabasePath()))).batches.size(),
             size_t(1));
}

void CopiesDialogTest::registersSavedAndPrintCancelled_data()
{
    QTest::addColumn<int>("kind");
    QTest::addColumn<QString>("file");
    QTest::addColumn<QByteArray>("holds"); // in the CSV; empty for the printed formats
    using Kind = RegistersDialog::Kind;
    // The receipt's full sum, 3 × 350,00 + 100,00; writing off copy 3 later does not reduce it.
    QTest::newRow("КСУ to CSV") << int(Kind::SummaryBook) << "ksu.csv" << QByteArray("\"1150,00\"");
    // Act 1 holds copy 3 alone, so its sum is the price of one copy.
    QTest::newRow("act to CSV") << int(Kind::Act) << "act.csv" << QByteArray("\"350,00\"");
    QTest::newRow("inventory book to PDF") << int(Kind::InventoryBook) << "inventory.pdf" << QByteArray();
    QTest::newRow("statistics to ODT") << int(Kind::Statistics) << "statistics.odt" << QByteArray();
    // receiveFour records no replacement, so there is no sum to look for; the file must still be
    // written and not be empty.
    QTest::newRow("replacements to CSV") << int(Kind::Replacements) << "replacements.csv" << QByteArray();
}

void CopiesDialogTest::registersSavedAndPrintCancelled()
{
    QFETCH(int, kind);
    QFETCH(QString, file);
    QFETCH(QByteArray, holds);
    TestCatalogue files;
    files.Create(TwoBooks());
    receiveFour(files);
    CatalogueView view(files);
    BoxRecorder boxes;
    RegistersDialog dialog(view.connection, nullptr);
    // 2027 is the year in which receiveFour dates both the receipt and the act.
    dialog.Choose(RegistersDialog::Kind(kind), 2027, false, 1);
    const QString path = QDir(files.Directory()).filePath(file);
    QVERIFY(dialog.SaveTo(path));
    QFile written(path);
    QVERIFY(written.open(QIODevice::ReadOnly) && written.size() > 0);
    if (!holds.isEmpty())
        QVERIFY2(written.readAll().contains(holds), qPrintable(path));
    if (file.endsWith(QLatin1String(".pdf")) && PopplerToolsPresent())
        QVERIFY(PdfPageCount(path) >= 1);
    // The bytes are kept because a refusal alone would not show that the existing file was left as
    // it was.
    const QByteArray before = FileBytes(path);
    QVERIFY(!dialog.SaveTo(path)); // never over a file that is there
    QCOMPARE(FileBytes(path), before);

    // Answers the print request with no choice, which counts as cancelling, so no real dialog
    // waits for a user. The responder is set outside this dialog and would carry over to later
    // rows, so it is cleared right after Print.
    SetPrintDialogResponder([](const PrintDialogRequest &) { return std::optional<PrintChoice>(); });
    QVERIFY(!dialog.Print());
    SetPrintDialogResponder({});
    QCOMPARE(dialog.findChild<QLabel *>(QStringLiteral("stateLabel"))->text(),
             QStringLiteral("Печать отменена."));
}

QTEST_MAIN(CopiesDialogTest)
#include "tst_copiesdialog.moc"

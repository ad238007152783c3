// "Выдача и возврат" driven as at the desk, in a real X server: a card and books scanned into
// the window's field (the focus never leaving it), each answer checked on screen, in the store,
// and by the refusal's sound.

#include "LendingFixture.h"
#include "ServiceTestSupport.h"
#include "XServer.h"
#include "catalogue/store/StoredAccounts.h"
#include "platform/application/TApplication.h"
#include "service/lending/LendingDeskDialog.h"
#include "service/lending/LendingWindows.h"
#include "service/lending/RefusalSound.h"
#include "tests/support/Typing.h"

#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QtTest>

namespace {

// A scan into a field of a window just opened, which the window system may not have made
// active yet, so that the keys cannot go by the focus.
void scanInto(QLineEdit *field, const QString &text)
{
    TypeText(field, text);
    QTest::keyClick(field, Qt::Key_Return);
}

} // namespace

class DeskWindowTest : public QObject {
    Q_OBJECT
private slots:
    void init();
    void cleanup();
    void scans_data();
    void scans();
    void overrideKeepsTheReason();
    void surnameChosenFromTheOffer();
    void storeRefusalRereads_data();
    void storeRefusalRereads();
    void lostBookReplacedInOneGo();
    void lostBookRefusedKeepsEverything();
    void graduateLeavesWithTheLastBook();
    void nothingOpensWithoutTheRight();

private:
    // Opens the desk over the fixture and waits until its scanner field has the focus.
    void openDesk();
    QLineEdit *field(const char *name) const { return desk_->findChild<QLineEdit *>(QLatin1String(name)); }
    QString newestAnswer() const { return desk_->Answers().value(0); }

    std::unique_ptr<LendingFixture> library_;
    std::unique_ptr<LendingDeskDialog> desk_;
    int beeps_ = 0;
};

void DeskWindowTest::init()
{
    library_ = std::make_unique<LendingFixture>();
    beeps_ = 0;
    SetRefusalSound([this] { ++beeps_; });
    openDesk();
}

void DeskWindowTest::cleanup()
{
    desk_.reset();
    library_.reset();
    SetRefusalSound({});
}

void DeskWindowTest::openDesk()
{
    desk_ =
        std::make_unique<LendingDeskDialog>(*library_->store, library_->lending, library_->settings, nullptr);
    desk_->show();
    desk_->activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(desk_.get()));
    QTRY_COMPARE(QApplication::focusWidget(), field("scanEdit"));
}

void DeskWindowTest::scans_data()
{
    QTest::addColumn<QStringList>("scans");
    QTest::addColumn<QString>("answer");
    QTest::addColumn<int>("beeps");
    QTest::addColumn<int>("loansOut");

    QTest::newRow("issued") << QStringList{"R000001", "1"} << "Выдано: инв. № 1 «Война и мир» — Иванова М. П."
                            << 0 << 4;
    QTest::newRow("card in the Russian layout")
        << QStringList{"к000001", "2"} << "Выдано: инв. № 2" << 0 << 4;
    QTest::newRow("returned") << QStringList{"R000003", "4"}
                              << "Возвращено: инв. № 4 «Война и мир» от Сидорова А. О." << 0 << 2;
    QTest::newRow("returned on the counter") << QStringList{"3"} << "Возвращено: инв. № 3" << 0 << 2;
    QTest::newRow("out to another reader")
        << QStringList{"R000001", "4"} << "выдан другому читателю: Сидорова А. О., 7А, с" << 1 << 3;
    QTest::newRow("limit") << QStringList{"R000003", "1"} << "Не выдано: У читателя Сидорова А. О. на руках"
                           << 1 << 3;
    QTest::newRow("textbook beside the limit") << QStringList{"R000003", "7"} << "Выдано: инв. № 7" << 0 << 4;
    QTest::newRow("overdue") << QStringList{"R000002", "1"} << "Не выдано: У читателя Петров П. И. просрочено"
                             << 1 << 3;
    QTest::newRow("written off") << QStringList{"R000001", "6"} << "списан по акту № 1" << 1 << 3;
    QTest::newRow("unknown barcode") << QStringList{"R000001", "999"} << "Штрихкода «999» нет в каталоге" << 1
                                     << 3;
    QTest::newRow("a book with nobody at the desk")
        << QStringList{"1"} << "сначала отсканируйте билет читателя" << 1 << 3;
}

void DeskWindowTest::scans()
{
    QFETCH(QStringList, scans);
    QFETCH(QString, answer);
    QFETCH(int, beeps);
    QFETCH(int, loansOut);
    for (const QString &scan : scans)
        Scan(scan);
    QVERIFY2(newestAnswer().contains(answer), qPrintable(desk_->Answers().join(u'\n')));
    QCOMPARE(beeps_, beeps);
    QCOMPARE(library_->lending.LoansOut(), loansOut);
    QCOMPARE(QApplication::focusWidget(), field("scanEdit"));
    // A book of the main fund that went out is due after the term.
    for (const Loan &loan : library_->lending.History())
        if (loan.issued == QDate::currentDate() && loan.copy < 7)
            QCOMPARE(loan.due, loan.issued.addDays(14));
}

void DeskWindowTest::overrideKeepsTheReason()
{
    Scan(QStringLiteral("R000003"));
    Scan(QStringLiteral("1"));
    QCOMPARE(beeps_, 1);
    QVERIFY(newestAnswer().contains(QStringLiteral("Причину впишите в поле «Причина»")));
    field("overrideEdit")->setFocus();
    TypeText(field("overrideEdit"), QStringLiteral("к олимпиаде"));
    QTest::keyClick(field("overrideEdit"), Qt::Key_Return);
    QCOMPARE(QApplication::focusWidget(), field("scanEdit"));
    Scan(QStringLiteral("1"));
    QVERIFY2(newestAnswer().startsWith(QStringLiteral("Выдано: инв. № 1")), qPrintable(newestAnswer()));
    const Loan *loan = library_->OpenLoanOf(1);
    QVERIFY(loan);
    QCOMPARE(loan->reader, 3);
    QCOMPARE(loan->override, QStringLiteral("к олимпиаде"));
    QCOMPARE(beeps_, 1);
    // The reason served that one loan: the next book is refused again.
    Scan(QStringLiteral("2"));
    QCOMPARE(beeps_, 2);
    QVERIFY(!library_->OpenLoanOf(2));
}

void DeskWindowTest::surnameChosenFromTheOffer()
{
    // "петров" starts both Петров and Петрова: the window offers them, the arrow moves to the
    // second, an empty Enter chooses it, and the book goes out to her.
    Scan(QStringLiteral("петров"));
    auto *offered = desk_->findChild<QListWidget *>(QStringLiteral("foundReaders"));
    QTRY_VERIFY(offered->isVisible());
    QCOMPARE(offered->count(), 2);
    QTest::keyClick(field("scanEdit"), Qt::Key_Down);
    Scan(QString());
    QVERIFY(desk_->CurrentReader());
    QCOMPARE(desk_->CurrentReader()->surname, QStringLiteral("Петрова"));
    Scan(QStringLiteral("1"));
    QCOMPARE(library_->OpenLoanOf(1)->reader, 4);
}

void DeskWindowTest::storeRefusalRereads_data()
{
    QTest::addColumn<qint64>("copy");
    QTest::addColumn<qint64>("reader");
    QTest::addColumn<QString>("refusal");
    QTest::addColumn<QString>("thenAnswer"); // to copy 1 scanned again, over what was read again
    QTest::newRow("the copy lent to another reader")
        << qint64(1) << qint64(4) << "Экземпляр инв. № 1 уже выдан."
        << "выдан другому читателю: Петрова В., 8Б";
    // Иванова's loans are not those the desk decided over: with the other workstation's loan
    // she might be over the limit.
    QTest::newRow("another book lent to the same reader")
        << qint64(2) << qint64(1) << "На другом рабочем месте этому читателю только что выдали"
        << "Выдано: инв. № 1 «Война и мир» — Иванова М. П.";
}

void DeskWindowTest::storeRefusalRereads()
{
    QFETCH(qint64, copy);
    QFETCH(qint64, reader);
    QFETCH(QString, refusal);
    QFETCH(QString, thenAnswer);
    // Another workstation lends after the desk has read the loans.
    Loan meanwhile;
    meanwhile.copy = copy;
    meanwhile.reader = reader;
    meanwhile.issued = meanwhile.due = QDate::currentDate();
    library_->lending.AddLoan(meanwhile);
    Scan(QStringLiteral("R000001"));
    Scan(QStringLiteral("1"));
    QVERIFY2(newestAnswer().startsWith(QStringLiteral("Не сохранено: ") + refusal),
             qPrintable(newestAnswer()));
    QCOMPARE(beeps_, 1);
    QCOMPARE(library_->OpenLoanOf(copy)->reader, reader);
    QCOMPARE(library_->lending.LoansOut(), 4);
    // Read again, the desk decides over what the other workstation stored.
    Scan(QStringLiteral("1"));
    QVERIFY2(newestAnswer().contains(thenAnswer), qPrintable(newestAnswer()));
}

void DeskWindowTest::lostBookReplacedInOneGo()
{
    Scan(QStringLiteral("R000003"));
    auto *loans = desk_->findChild<QListWidget *>(QStringLiteral("loansList"));
    QCOMPARE(loans->count(), 2);
    loans->setCurrentRow(0); // inv. № 4, «Война и мир»
    WhenModal(QStringLiteral("LostBookDialog"), [](QWidget *dialog) {
        scanInto(dialog->findChild<QLineEdit *>(QStringLiteral("isbnEdit")),
                 QStringLiteral("978-5-300-00002-8"));
        auto *price = dialog->findChild<QLineEdit *>(QStringLiteral("priceEdit"));
        price->selectAll();
        TypeText(price, QStringLiteral("420,50"));
        dialog->findChild<QPushButton *>(QStringLiteral("storeButton"))->click();
    });
    desk_->findChild<QPushButton *>(QStringLiteral("lostButton"))->click();
    QVERIFY(AllModalStepsRan());
    QVERIFY2(newestAnswer().startsWith(
                 QStringLiteral("Инв. № 4 списан по акту № 2 (утрата); взамен принят инв. № 13")),
             qPrintable(newestAnswer()));

    QVERIFY(!library_->OpenLoanOf(4));
    const AccountsSnapshot accounts = ReadAccounts(*library_->store);
    QCOMPARE(accounts.acts.size(), size_t(2));
    QCOMPARE(accounts.acts.back().reason, WriteOffReason::Lost);
    QCOMPARE(accounts.acts.back().copies, std::vector<qint64>{4});
    const Copy &received = accounts.copies.back();
    QCOMPARE(received.inventory, 13);
    QCOMPARE(received.book, 2); // «Евгений Онегин», found by its ISBN
    QCOMPARE(received.price, Money::FromKopecks(42050));
    QCOMPARE(accounts.batches.back().source, QStringLiteral("взамен утерянных"));
    QCOMPARE(accounts.replacements.size(), size_t(1));
    QCOMPARE(accounts.replacements.front().lost, 4);
    QCOMPARE(accounts.replacements.front().received, 13);
    QCOMPARE(accounts.replacements.front().reader, QStringLiteral("Сидорова Анна Олеговна"));
    // The reader now has one book out, and may take another.
    QCOMPARE(loans->count(), 1);
}

void DeskWindowTest::lostBookRefusedKeepsEverything()
{
    // An ISBN the catalogue lacks and a price that is no sum are said in the window, which stays
    // open with nothing stored until the librarian cancels.
    Scan(QStringLiteral("R000003"));
    QString told;
    WhenModal(QStringLiteral("LostBookDialog"), [&told](QWidget *dialog) {
        scanInto(dialog->findChild<QLineEdit *>(QStringLiteral("isbnEdit")), QStringLiteral("9785300000042"));
        auto *state = dialog->findChild<QLabel *>(QStringLiteral("stateLabel"));
        told = state->text();
        auto *price = dialog->findChild<QLineEdit *>(QStringLiteral("priceEdit"));
        price->selectAll();
        TypeText(price, QStringLiteral("сто рублей"));
        dialog->findChild<QPushButton *>(QStringLiteral("storeButton"))->click();
        QVERIFY(dialog->isVisible());
        told += u'\n' + state->text();
        dialog->findChild<QPushButton *>(QStringLiteral("cancelButton"))->click();
    });
    desk_->findChild<QPushButton *>(QStringLiteral("lostButton"))->click();
    QVERIFY(AllModalStepsRan());
    QVERIFY2(told.contains(QStringLiteral("Книги с ISBN «9785300000042» в каталоге нет")), qPrintable(told));
    QVERIFY2(told.contains(QStringLiteral("Цена:")) && told.endsWith(QStringLiteral("Ничего не сохранено.")),
             qPrintable(told));
    QVERIFY(library_->OpenLoanOf(4));
    QCOMPARE(ReadAccounts(*library_->store).acts.size(), size_t(1));
    QTRY_COMPARE(QApplication::focusWidget(), field("scanEdit"));
}

void DeskWindowTest::graduateLeavesWithTheLastBook()
{
    Reader graduate;
    graduate.card = QStringLiteral("R000005");
    graduate.surname = QStringLiteral("Орлов");
    graduate.name = QStringLiteral("Игорь");
    graduate.group = kGraduatesGroup;
    const qint64 id = library_->lending.AddReaders({graduate}).front().id;
    Loan last;
    last.copy = 2;
    last.reader = id;
    last.issued = QDate::currentDate().addDays(-5);
    last.due = last.issued.addDays(14);
    library_->lending.AddLoan(last);
    openDesk();
    Scan(QStringLiteral("R000005"));
    Scan(QStringLiteral("2"));
    QVERIFY2(newestAnswer().endsWith(QStringLiteral("Выпускник сдал всё и отмечен как выбывший.")),
             qPrintable(newestAnswer()));
    QCOMPARE(library_->lending.Readers().back().left, QDate::currentDate());
    // Gone from the readers, he takes nothing more.
    Scan(QStringLiteral("1"));
    QVERIFY2(newestAnswer().contains(QStringLiteral("выбыл")), qPrintable(newestAnswer()));
    QCOMPARE(beeps_, 1);
    QVERIFY(!library_->OpenLoanOf(1));
}

void DeskWindowTest::nothingOpensWithoutTheRight()
{
    // A server's reader role sees no readers: each window says who may lend and opens nothing.
    library_->lending.SetMayLend(false);
    const BoxRecorder boxes;
    ShowLendingDesk(nullptr, *library_->store, library_->lending, library_->settings);
    ShowReaders(nullptr, *library_->store, library_->lending, library_->settings, LabelSettings());
    ShowClassLending(nullptr, *library_->store, library_->lending, library_->settings);
    QCOMPARE(boxes.Boxes().size(), size_t(3));
    for (const MessageBoxRequest &box : boxes.Boxes())
        QVERIFY2(box.text.contains(QStringLiteral("это может только библиотекарь")), qPrintable(box.text));
    QCOMPARE(library_->lending.LoansOut(), 3);
}

SERVICE_WINDOW_TEST_MAIN(DeskWindowTest)
#include "tst_deskwindow.moc"

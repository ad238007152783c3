// "Проверка фонда…" driven as a librarian drives it, in a real X server: begun from the menu,
// copies scanned by the scanner's keys and each answered at once, newest on top, a scan of
// another workstation counted; closed and opened again, the same stocktaking goes on with
// nothing lost; a hand scanner's file joins it; the finish writes the report, dates the copies
// found and puts the copy not found on a draft act of утрата. A start refused (no place named,
// or one begun meanwhile elsewhere) stores nothing.

#include "ServiceTestSupport.h"
#include "XServer.h"
#include "app/ServiceMenu.h"
#include "app/Unit1.h"
#include "catalogue/store/CatalogueAddress.h"
#include "catalogue/store/CatalogueStore.h"
#include "catalogue/store/StocktakingStore.h"
#include "catalogue/store/StoredAccounts.h"
#include "catalogue/store/StoredStocktaking.h"
#include "platform/application/TApplication.h"
#include "service/accounts/WriteOffDialog.h"
#include "service/stocktaking/StocktakingDialog.h"
#include "tests/support/SampleBooks.h"
#include "tests/support/Typing.h"

#include <QAction>
#include <QComboBox>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QtTest>

namespace {

StocktakingDialog *window()
{
    auto *menu = Form1->findChild<ServiceMenu *>(QStringLiteral("ServiceMenu"));
    return menu ? menu->Stocktaking() : nullptr;
}

void openWindow()
{
    QAction *item = ServiceItem(QStringLiteral("Stocktaking1"));
    QVERIFY(item);
    item->trigger();
    QTRY_VERIFY(window() && window()->isVisible());
    QVERIFY(QTest::qWaitForWindowActive(window()));
}

QStringList answers()
{
    QStringList texts;
    for (int row = 0; row < window()->Answers()->count(); ++row)
        texts.append(window()->Answers()->item(row)->text());
    return texts;
}

std::unique_ptr<CatalogueStore> openStore(const TestCatalogue &files)
{
    return OpenCatalogueStore(CatalogueAddress(files.DatabasePath()));
}

// Война и мир: inventory numbers 1 to 3 at the абонемент; Евгений Онегин: 4 and 5 in the
// reading room, 5 written off by act 1.
void receiveFive(const TestCatalogue &files)
{
    const std::unique_ptr<CatalogueStore> store = openStore(files);
    ReceiptHeader header;
    header.date = QDate(2026, 9, 1);
    header.source = QStringLiteral("дар");
    ReceiptItem war, onegin;
    war.line = 2, war.book = 1, war.count = 3, war.price = Money::FromKopecks(35000);
    war.place = QStringLiteral("абонемент");
    onegin.line = 3, onegin.book = 2, onegin.count = 2, onegin.price = Money::FromKopecks(10000);
    onegin.place = QStringLiteral("читальный зал");
    StoreReceipt(*store, header, {war, onegin});
    StoreWriteOff(*store, {QDate(2026, 10, 1), WriteOffReason::WornOut, {5}, {}});
}

} // namespace

class StocktakingWindowTest : public QObject {
    Q_OBJECT
private slots:
    void init();
    void cleanup();
    void scanCloseGoOnAndFinish();
    void startRefusedStoresNothing();

private:
    // The program over TwoBooks with receiveFive's copies, the window open.
    std::unique_ptr<TestCatalogue> files_;
    std::unique_ptr<BoxRecorder> boxes_;
};

void StocktakingWindowTest::init()
{
    files_ = std::make_unique<TestCatalogue>();
    files_->Create(TwoBooks());
    files_->WriteConfig("[service]\n");
    receiveFive(*files_);
    boxes_ = std::make_unique<BoxRecorder>();
    StartProgramOver(*files_);
    openWindow();
}

void StocktakingWindowTest::cleanup()
{
    Application->DestroyForms();
    boxes_.reset();
    files_.reset();
}

void StocktakingWindowTest::scanCloseGoOnAndFinish()
{
    const TestCatalogue &files = *files_;
    BoxRecorder &boxes = *boxes_;
    QVERIFY2(window()->Status().contains(QStringLiteral("не идёт")), qPrintable(window()->Status()));

    // The whole fund, scanned at the абонемент.
    QTest::mouseClick(window()->findChild<QPushButton *>(QStringLiteral("startButton")), Qt::LeftButton);
    QTRY_VERIFY(window()->Status().contains(QStringLiteral("Идёт проверка фонда № 1 (весь фонд)")));
    QVERIFY(window()->Status().contains(QStringLiteral("найдено 0 из 4 экземпляров")));
    auto *place = window()->findChild<QLineEdit *>(QStringLiteral("placeEdit"));
    TypeText(place, QStringLiteral("абонемент"));
    auto *scan = window()->findChild<QLineEdit *>(QStringLiteral("scanEdit"));
    scan->setFocus();
    QTRY_VERIFY(scan->hasFocus());

    Scan(QStringLiteral("1"));
    QTRY_COMPARE(answers().value(0), QStringLiteral("Толстой Л. Н. Война и мир: на месте"));
    QVERIFY(scan->text().isEmpty());
    // Another workstation scans copy 4 in the reading room; scanned here, it was found already.
    {
        const std::unique_ptr<CatalogueStore> other = openStore(files);
        other->Stocktaking().AddScans(
            1, {{QStringLiteral("4"), QDateTime::currentDateTimeUtc(), QStringLiteral("зал-2"), {}}});
    }
    Scan(QStringLiteral("4"));
    QTRY_COMPARE(answers().size(), 3);
    QCOMPARE(answers()[0], QStringLiteral("Пушкин А. С. Евгений Онегин: уже отсканирован"));
    QCOMPARE(answers()[1], QStringLiteral("[зал-2] Пушкин А. С. Евгений Онегин: на месте"));
    Scan(QStringLiteral("5"));
    Scan(QStringLiteral("999"));
    QTRY_COMPARE(answers().size(), 5);
    QCOMPARE(answers()[1], QStringLiteral("Пушкин А. С. Евгений Онегин: списан (акт № 1)"));
    QCOMPARE(answers()[0], QStringLiteral("штрихкод 999: нет в каталоге"));
    QVERIFY(window()->Status().contains(QStringLiteral("сканирований — 5; найдено 2 из 4")));

    // Closed and opened again: the same stocktaking, every scan kept.
    window()->close();
    QTRY_VERIFY(!window());
    openWindow();
    QVERIFY2(window()->Status().contains(QStringLiteral("№ 1 (весь фонд)")), qPrintable(window()->Status()));
    QVERIFY(window()->Status().contains(QStringLiteral("сканирований — 5; найдено 2 из 4")));
    QVERIFY(!window()->findChild<QPushButton *>(QStringLiteral("startButton"))->isEnabled());
    QTRY_VERIFY(window()->findChild<QLineEdit *>(QStringLiteral("scanEdit"))->hasFocus());
    Scan(QStringLiteral("1"));
    QTRY_COMPARE(answers().value(0), QStringLiteral("Толстой Л. Н. Война и мир: уже отсканирован"));

    // A hand scanner's file with copy 2; copy 3 is never found.
    const QString scanner = QDir(files.Directory()).filePath(QStringLiteral("scanner.txt"));
    QFile file(scanner);
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.write("2\r\n\r\n");
    file.close();
    QCOMPARE(window()->LoadScannerFile(scanner), 1);
    QCOMPARE(answers().value(0), QStringLiteral("Толстой Л. Н. Война и мир: на месте"));

    // Finished: the report written, the copies found dated, copy 3 on a draft act of утрата.
    const QString report = QDir(files.Directory()).filePath(QStringLiteral("report.csv"));
    boxes.Answer(IDYES); // finish
    boxes.Answer(IDYES); // the draft act
    QVERIFY(window()->Finish(report));
    QVERIFY2(window()->Status().contains(
                 QStringLiteral("найдено экземпляров — 3, не найдено — 1 на сумму 350,00")),
             qPrintable(window()->Status()));
    QFile written(report);
    QVERIFY(written.open(QIODevice::ReadOnly));
    QVERIFY(written.readAll().contains("3,3,Толстой Л. Н.,Война и мир,не найден,\"350,00\""));
    const AccountsSnapshot accounts = ReadAccounts(*openStore(files));
    QCOMPARE(accounts.copies[0].checked, QDate::currentDate());
    QCOMPARE(accounts.copies[2].checked, QDate());
    QCOMPARE(accounts.copies[3].checked, QDate::currentDate());

    QTRY_VERIFY(window()->DraftAct() && window()->DraftAct()->isVisible());
    QCOMPARE(window()->DraftAct()->Chosen(), (std::vector<qint64>{3}));
    const qint64 act = window()->DraftAct()->WriteOff();
    QVERIFY2(act == 2, qPrintable(boxes.Texts().join(u'|')));
    const AccountsSnapshot after = ReadAccounts(*openStore(files));
    QCOMPARE(after.acts.back().reason, WriteOffReason::Lost);
    QCOMPARE(after.acts.back().note, QStringLiteral("не найдены при проверке фонда"));
    QVERIFY(boxes.Texts().last().contains(QStringLiteral("акт № 2: списано экземпляров: 1 на сумму 350,00")));
}

// One place with no place named is refused; a stocktaking begun meanwhile at another workstation
// refuses this window's and is the one the window goes on with.
void StocktakingWindowTest::startRefusedStoresNothing()
{
    const TestCatalogue &files = *files_;
    BoxRecorder &boxes = *boxes_;
    auto *scope = window()->findChild<QComboBox *>(QStringLiteral("scopeBox"));
    scope->setCurrentIndex(3); // одно место
    QVERIFY(window()->findChild<QLineEdit *>(QStringLiteral("scopePlaceEdit"))->isEnabled());
    auto *start = window()->findChild<QPushButton *>(QStringLiteral("startButton"));
    QTest::mouseClick(start, Qt::LeftButton);
    QTRY_COMPARE(boxes.Boxes().size(), size_t(1));
    QVERIFY(boxes.Texts()[0].contains(QStringLiteral("Укажите место")));
    QVERIFY(!openStore(files)->Stocktaking().Latest());

    StartStocktaking(*openStore(files), QDate::currentDate(),
                     {StocktakingScope::Kind::OneFund, Fund::Textbooks, {}});
    QVERIFY(!window()->Start({}));
    QVERIFY2(boxes.Texts().last().contains(QStringLiteral("ещё не закончена")),
             qPrintable(boxes.Texts().last()));
    QVERIFY2(window()->Status().contains(QStringLiteral("№ 1 (учебный фонд)")),
             qPrintable(window()->Status()));
    QVERIFY(!start->isEnabled());
    QCOMPARE(openStore(files)->Stocktaking().Latest()->id, qint64(1));
}

SERVICE_WINDOW_TEST_MAIN(StocktakingWindowTest)
#include "tst_stocktakingwindow.moc"

// The registers computed from the sample accounts (SampleAccounts.h has the figures worked out
// by hand), and the check that finds accounts that do not reconcile.

#include "SampleAccounts.h"
#include "catalogue/accounts/ActRegister.h"
#include "catalogue/accounts/InventoryBook.h"
#include "catalogue/accounts/LibraryStatistics.h"
#include "catalogue/accounts/Reconciliation.h"
#include "catalogue/accounts/ReplacementRegister.h"
#include "catalogue/accounts/SummaryBook.h"
#include "platform/failure/Exception.h"

#include <QtTest>

namespace {

// Finds the first copy that has the number now and returns a reference into the accounts, so an
// assignment through it tampers with them directly. The reference holds only while the list of
// copies is not resized. Once a number has been changed, the old one can no longer be looked up.
Copy &copyOf(AccountsSnapshot &accounts, qint64 inventory)
{
    for (Copy &copy : accounts.copies)
        if (copy.inventory == inventory)
            return copy;
    // qFatal does not return, so no value is needed here. A wrong number in a test ends the whole
    // program instead of altering some other copy.
    qFatal("no copy %lld in the sample", inventory);
}

// One value for each way of spoiling the sample: a data row names it and the switch in
// tamperedAccountsAreNamed applies it. The enum is scoped, so Fund can be a value here without
// hiding the Fund type.
enum class Tampering {
    Price,
    SecondAct,
    Inventory,
    Barcode,
    NoBatch,
    MarkWithoutList,
    ListWithoutMark,
    Fund,
    Book,
    Replaced
};

} // namespace

// Both declarations must stand outside any namespace. The one for Tampering lets its values travel
// through a test data column and QFETCH.
Q_DECLARE_METATYPE(CopyTotals)
Q_DECLARE_METATYPE(Tampering)

namespace QTest {
// QCOMPARE calls this to print two totals that differ, so a failure shows the counts and sums on
// and off the balance. It has to be declared before the first comparison of CopyTotals.
template <>
char *toString(const CopyTotals &totals)
{
    // The UTF-8 bytes are a temporary that dies at the end of the statement, so they are copied.
    // The copy belongs to the caller: Qt Test frees it with delete[], which matches qstrdup.
    return qstrdup(QStringLiteral("on %1 / %2, off %3 / %4")
                       .arg(totals.copiesOnBalance)
                       .arg(MoneyCsvText(totals.sumOnBalance))
                       .arg(totals.copiesOffBalance)
                       .arg(MoneyCsvText(totals.sumOffBalance))
                       .toUtf8()
                       .constData());
}
} // namespace QTest

// Each slot computes registers from a fresh sample and compares them with hand-worked figures, and
// some compare one register with another, so that a mistake shared by a figure and its code can
// still surface. Nothing is written to disk. The last tests turn to the check itself: no findings
// on the sample, then named findings after one deliberate change.
class RegistersTest : public QObject {
    Q_OBJECT
private slots:
    void summaryBookOfTheFirstYear()
    {
        const SummaryBook book = BuildSummaryBook(SampleAccounts(), 2026, Fund::Main);
        QCOMPARE(book.receipts.size(), size_t(1));
        const ReceiptLine &line = book.receipts[0];
        QCOMPARE(line.record, 1);
        QCOMPARE(line.date, QDate(2026, 2, 10));
        QCOMPARE(line.document, QStringLiteral("накладная № 15 от 08.02.2026"));
        // Three copies at 350,00 and one at 611,48 make 1661,48. Left out, the second pair of
        // arguments, copies and sum off the balance, is zero.
        QCOMPARE(line.totals, Totals(4, Rub(1661, 48)));
        // Three Пушкин (84), one Педагогика (74, counted in the social sciences too).
        QCOMPARE(line.content[ContentSection::Fiction], qint64(3));
        QCOMPARE(line.content[ContentSection::Pedagogical], qint64(1));
        // The same copy appears under two sections, so the sections add up to 5 for 4 copies and
        // must not be summed to get the total.
        QCOMPARE(line.content[ContentSection::Social], qint64(1));
        QCOMPARE(line.content[ContentSection::Natural], qint64(0));
        QVERIFY(book.writeOffs.empty());
        // Nothing was received before 2026, so the year opens with zero totals and its end equals
        // what it received.
        QCOMPARE(book.movement.start, CopyTotals());
        QCOMPARE(book.movement.received, Totals(4, Rub(1661, 48)));
        QCOMPARE(book.movement.end, Totals(4, Rub(1661, 48)));
    }

    void summaryBookOfTheSecondYear()
    {
        const SummaryBook book = BuildSummaryBook(SampleAccounts(), 2027, Fund::Main);
        QCOMPARE(book.receipts.size(), size_t(2));
        // The gift counts wholly off the balance: no copies and no money on it, 2 copies for 51,00
        // off it.
        QCOMPARE(book.receipts[0].totals, Totals(0, {}, 2, Rub(51)));
        QCOMPARE(book.receipts[0].content[ContentSection::Unclassified], qint64(2));
        // The copy accepted for a lost one enters as a receipt with its own record, so it adds to
        // the fund like any other.
        QCOMPARE(book.receipts[1].source, QStringLiteral("взамен утерянных"));
        QCOMPARE(book.receipts[1].totals, Totals(1, Rub(350)));
        QCOMPARE(book.receivedTotal, Totals(1, Rub(350), 2, Rub(51)));

        // Act 2 also took a textbook: the main fund's line holds only 103 and 107.
        QCOMPARE(book.writeOffs.size(), size_t(2));
        QCOMPARE(book.writeOffs[0].act, qint64(1));
        QCOMPARE(book.writeOffs[0].reason, WriteOffReason::Lost);
        QCOMPARE(book.writeOffs[0].totals, Totals(1, Rub(350)));
        // One act line splits by balance: 103 is on it for 350,00 and 107 is off it for 25,50.
        QCOMPARE(book.writeOffs[1].totals, Totals(1, Rub(350), 1, Rub(25, 50)));
        QCOMPARE(book.writeOffs[1].content[ContentSection::Fiction], qint64(1));
        QCOMPARE(book.writeOffs[1].content[ContentSection::Unclassified], qint64(1));
        QCOMPARE(book.writtenOffTotal, Totals(2, Rub(700), 1, Rub(25, 50)));
        // Totals by reason are indexed by the enum's value. Lost holds act 1 and WornOut act 2,
        // and together they give the written-off total above.
        QCOMPARE(book.writtenOffByReason[size_t(WriteOffReason::Lost)], Totals(1, Rub(350)));
        QCOMPARE(book.writtenOffByReason[size_t(WriteOffReason::WornOut)],
                 Totals(1, Rub(350), 1, Rub(25, 50)));
        // A reason that no act used still has its entry, filled with zeros.
        QCOMPARE(book.writtenOffByReason[size_t(WriteOffReason::Obsolete)], CopyTotals());

        // 1 661,48 + 350,00 − 700,00 = 1 311,48 on the balance; 51,00 − 25,50 = 25,50 off it.
        QCOMPARE(book.movement.start, Totals(4, Rub(1661, 48)));
        // The movement of part 3 must repeat the totals of the receipts and write-offs, or the
        // parts of one book would contradict each other.
        QCOMPARE(book.movement.received, book.receivedTotal);
        QCOMPARE(book.movement.writtenOff, book.writtenOffTotal);
        QCOMPARE(book.movement.end, Totals(3, Rub(1311, 48), 1, Rub(25, 50)));
    }

    // The same year seen from the other fund. Of act 2 only copy 105 remains, under the act's own
    // number 2, and 824,60 − 412,30 leaves 412,30 for copy 106.
    void summaryBookOfTheTextbooks()
    {
        const SummaryBook book = BuildSummaryBook(SampleAccounts(), 2027, Fund::Textbooks);
        QVERIFY(book.receipts.empty());
        QCOMPARE(book.writeOffs.size(), size_t(1));
        QCOMPARE(book.writeOffs[0].act, qint64(2));
        QCOMPARE(book.writeOffs[0].content[ContentSection::Textbooks], qint64(1));
        QCOMPARE(book.movement.start, Totals(2, Rub(824, 60)));
        QCOMPARE(book.movement.writtenOff, Totals(1, Rub(412, 30)));
        QCOMPARE(book.movement.end, Totals(1, Rub(412, 30)));
    }

    void eachYearStartsWhereTheLastEnded()
    {
        const AccountsSnapshot sample = SampleAccounts();
        for (const Fund fund : {Fund::Main, Fund::Textbooks}) {
            // The range takes in 2025, before the first receipt, and 2028, after the last event,
            // so years without any movement must carry their totals over too.
            for (int year = 2025; year <= 2028; ++year) {
                const FundMovement now = BuildSummaryBook(sample, year, fund).movement;
                // Holds for copies and sums, on and off the balance alike. The next check ties the
                // years together: the main fund ends 2026 with 4 copies for 1661,48 and must open
                // 2027 with the same.
                QCOMPARE(now.start + now.received - now.writtenOff, now.end);
                QCOMPARE(BuildSummaryBook(sample, year + 1, fund).movement.start, now.end);
            }
        }
    }

    // An act covers both funds, so act 2 lists 103, 105 and 107, where the main fund's summary
    // book shows two of them.
    void actList()
    {
        const ActRegister act = BuildActRegister(SampleAccounts(), 2);
        QCOMPARE(act.lines.size(), size_t(3));
        // Positions count from 1, while the vector counts from 0.
        QCOMPARE(act.lines[0].position, 1);
        QCOMPARE(act.lines[0].inventory, qint64(103));
        QCOMPARE(act.lines[0].authorAndTitle, QStringLiteral("Пушкин А. С. Евгений Онегин : роман в стихах"));
        QCOMPARE(act.lines[0].year, QStringLiteral("2020"));
        QCOMPARE(act.lines[2].inventory, qint64(107));
        // With no author the title stands alone, without a leading space or separator.
        QCOMPARE(act.lines[2].authorAndTitle, QStringLiteral("Наша школа"));
        // 350,00 + 412,30 + 25,50 = 787,80.
        QCOMPARE(act.total.Copies(), qint64(3));
        // Sum adds the money on and off the balance: 762,30 on it and 25,50 off it.
        QCOMPARE(act.total.Sum(), Rub(787, 80));
        QCOMPARE(act.totalInWords, QStringLiteral("семьсот восемьдесят семь рублей 80 копеек"));
        // Whole roubles still get their kopecks, as two digits.
        QCOMPARE(BuildActRegister(SampleAccounts(), 1).totalInWords,
                 QStringLiteral("триста пятьдесят рублей 00 копеек"));
        // The sample has acts 1 and 2. An unknown number must throw, not produce an empty act.
        QVERIFY_THROWS_EXCEPTION(Exception, BuildActRegister(SampleAccounts(), 3));
    }

    void inventoryBook()
    {
        const std::vector<InventoryLine> lines = BuildInventoryBook(SampleAccounts(), Fund::Main);
        QList<qint64> inventories;
        QList<bool> same;
        for (const InventoryLine &line : lines) {
            inventories.append(line.inventory);
            same.append(line.sameTitleAsAbove);
        }
        // Copies come in order of inventory number. The written-off 102, 103 and 107 keep their
        // lines, and 105 and 106 are absent because they belong to the textbooks.
        QCOMPARE(inventories, (QList<qint64>{101, 102, 103, 104, 107, 108, 109}));
        // 109 is Пушкин again, but of another batch.
        QCOMPARE(same, (QList<bool>{false, true, true, false, false, true, false}));
        QCOMPARE(lines[1].writeOff, QStringLiteral("акт № 1 от 20.01.2027"));
        // A copy still held has an empty write-off text, which is how the book tells it from 102
        // on the next line.
        QCOMPARE(lines[0].writeOff, QString());
        QCOMPARE(lines[3].price, Rub(611, 48));
        // Index 6 is copy 109, entered by the second record of 2027.
        QCOMPARE(lines[6].ksuRecord, 2);
        QCOMPARE(lines[6].date, QDate(2027, 2, 5));

        // Both ends of the range are included: 103, 104 and 107 make three lines, as 105 and 106
        // are in the other fund.
        QCOMPARE(BuildInventoryBook(SampleAccounts(), Fund::Main, {103, 107}).size(), size_t(3));
        const std::vector<InventoryLine> textbooks = BuildInventoryBook(SampleAccounts(), Fund::Textbooks);
        QCOMPARE(textbooks.size(), size_t(2));
        QCOMPARE(textbooks[0].inventory, qint64(105));
    }

    // One line pairs the lost copy with the one accepted for it: 102 with 109.
    void replacementRegister()
    {
        const std::vector<ReplacementLine> lines = BuildReplacementRegister(SampleAccounts());
        QCOMPARE(lines.size(), size_t(1));
        QCOMPARE(lines[0].date, QDate(2027, 2, 5));
        QCOMPARE(lines[0].reader, QStringLiteral("Петрова Анна, 5 «Б»"));
        QCOMPARE(lines[0].lost.inventory, qint64(102));
        QCOMPARE(lines[0].lost.price, Rub(350));
        QCOMPARE(lines[0].received.inventory, qint64(109));
        QCOMPARE(lines[0].received.year, QStringLiteral("2020"));
        // The year is that of the replacement, 2027. That copy 102 was received in 2026 does not
        // bring the line into that year.
        QVERIFY(BuildReplacementRegister(SampleAccounts(), 2026).empty());
    }

    void statisticsAgreeWithPartThree()
    {
        const AccountsSnapshot sample = SampleAccounts();
        const std::vector<StatisticsRow> rows = BuildStatistics(sample, 2027);
        QCOMPARE(rows.size(), size_t(5));
        // Received 107, 108, 109; written off 102, 103, 105, 107; held 101, 104, 106, 108, 109.
        QCOMPARE(rows[0].received, qint64(3));
        QCOMPARE(rows[0].writtenOff, qint64(4));
        QCOMPARE(rows[0].held, qint64(5));
        QCOMPARE(rows[1].held, qint64(1));     // textbooks: 106
        QCOMPARE(rows[2].received, qint64(1)); // fiction: 109 in, 102 and 103 out, 101 and 109 held
        QCOMPARE(rows[2].writtenOff, qint64(2));
        QCOMPARE(rows[2].held, qint64(2));
        QCOMPARE(rows[3].held, qint64(0));
        const FundMovement main = BuildSummaryBook(sample, 2027, Fund::Main).movement;
        const FundMovement textbooks = BuildSummaryBook(sample, 2027, Fund::Textbooks).movement;
        // The statistics count by another route than the summary books, so the two must agree
        // across the funds: 5 held is 4 in the main fund plus 1 textbook, and 4 written off is 3
        // plus 1.
        QCOMPARE(rows[0].held, main.end.Copies() + textbooks.end.Copies());
        QCOMPARE(rows[0].writtenOff, main.writtenOff.Copies() + textbooks.writtenOff.Copies());
        QCOMPARE(rows[1].received, textbooks.received.Copies());
    }

    // The baseline for the tampering tests: the untouched sample gives no findings, so whatever
    // they find comes from the change they made.
    void sampleReconciles() { QCOMPARE(ReconcileAccounts(SampleAccounts()), QStringList()); }

    // Each row gives a change and the fragments that the report must contain. They need not be the
    // whole report, and some stop in the middle of a finding.
    void tamperedAccountsAreNamed_data()
    {
        QTest::addColumn<Tampering>("tampering");
        QTest::addColumn<QStringList>("findings");
        // Copy 104 drops from 611,48 to 600,00, so 1661,48 becomes 1650,00. One change shows up at
        // two levels, in its batch and in the fund's end of year. The thousands are joined by a
        // non-breaking space, which the expected text must spell out.
        QTest::newRow("price changed after entry")
            << Tampering::Price
            << QStringList{
                   "Партия — запись КСУ № 1 за 2026 г. (основной фонд, 10.02.2026) записана как на балансе 4 "
                   "экз. на 1\u00A0661,48 руб.",
                   "а её экземпляры теперь: на балансе 4 экз. на 1\u00A0650,00 руб.",
                   "2026 г., основной фонд: на конец года состоит на балансе 4 экз. на 1\u00A0650,00 руб."};
        QTest::newRow("copy in two acts")
            << Tampering::SecondAct
            << QStringList{"Экземпляр инв. № 102 списан несколькими актами: № 1, № 2."};
        QTest::newRow("inventory number twice")
            << Tampering::Inventory << QStringList{"Инвентарный номер 101 дан нескольким экземплярам."};
        QTest::newRow("barcode twice")
            << Tampering::Barcode << QStringList{"Штрихкод 101 у двух экземпляров: инв. № 101 и инв. № 104."};
        QTest::newRow("copy in no batch")
            << Tampering::NoBatch << QStringList{"Экземпляр инв. № 104 не записан ни в одну партию."};
        QTest::newRow("marked, not listed")
            << Tampering::MarkWithoutList
            << QStringList{"Экземпляр инв. № 101 отмечен списанным по акту № 1, но в списке акта его нет."};
        // The extra copy also upsets the act's recorded count of one, so a second finding is
        // expected.
        QTest::newRow("listed, not marked")
            << Tampering::ListWithoutMark
            << QStringList{"Экземпляр инв. № 101 есть в списке акта № 1, но не отмечен списанным.",
                           "Акт № 1 от 20.01.2027 записан как на балансе 1 экз."};
        QTest::newRow("copy of another fund than its batch")
            << Tampering::Fund
            << QStringList{
                   "Экземпляр инв. № 106 числится в фонде «основной», а его партия — в фонде «учебный»."};
        QTest::newRow("book gone") << Tampering::Book
                                   << QStringList{
                                          "Экземпляр инв. № 104 относится к книге Key 3, которой нет"};
        // Two findings from two added replacements: 103 was written off as worn out, not lost, and
        // 102 already has a replacement in the sample.
        QTest::newRow("replacement of a copy not lost")
            << Tampering::Replaced
            << QStringList{
                   "Экземпляр инв. № 103 записан заменённым (взамен принят инв. № 109), но не списан как "
                   "утраченный.",
                   "Экземпляр инв. № 102 заменён несколько раз."};
    }
    void tamperedAccountsAreNamed()
    {
        QFETCH(Tampering, tampering);
        QFETCH(QStringList, findings);
        // A fresh sample for each data row, so one change cannot leak into the next.
        AccountsSnapshot accounts = SampleAccounts();
        switch (tampering) {
        case Tampering::Price:
            copyOf(accounts, 104).price = Rub(600);
            break;
        case Tampering::SecondAct:
            // Index 1 is act 2; copy 102 is already on the list of act 1.
            accounts.acts[1].copies.push_back(102);
            break;
        case Tampering::Inventory:
            copyOf(accounts, 104).inventory = 101;
            break;
        case Tampering::Barcode:
            copyOf(accounts, 104).barcode = QStringLiteral("101");
            break;
        case Tampering::NoBatch:
            // No batch in the sample has the number 99, so the copy is left without one.
            copyOf(accounts, 104).batch = 99;
            break;
        case Tampering::MarkWithoutList:
            // Only the mark on the copy is set and the act's list stays as it was; ListWithoutMark
            // does the reverse.
            copyOf(accounts, 101).act = 1;
            break;
        case Tampering::ListWithoutMark:
            accounts.acts[0].copies.push_back(101);
            break;
        case Tampering::Fund:
            copyOf(accounts, 106).fund = Fund::Main;
            break;
        case Tampering::Replaced:
            accounts.replacements.push_back({103, 109, QString()});
            // The sample already replaces 102 with 109, so this entry makes it the second time.
            accounts.replacements.push_back({102, 109, QString()});
            break;
        case Tampering::Book:
            // The third book in the list has Key 3, the one copy 104 refers to. The copy itself
            // stays, pointing at nothing.
            accounts.books.erase(accounts.books.begin() + 2);
            break;
        }
        const QStringList found = ReconcileAccounts(accounts);
        const QString all = found.join(u'\n');
        // The fragments are searched for in the joined report, so other findings and their order
        // do not matter. On failure the message shows the whole report.
        for (const QString &finding : findings)
            QVERIFY2(all.contains(finding), qPrintable(all));
    }
};

// The appless form creates no application object, which is enough here because the registers are
// computed in memory without drawing or an event loop.
QTEST_APPLESS_MAIN(RegistersTest)
#include "tst_registers.moc"

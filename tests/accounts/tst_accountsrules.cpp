// The rules of the accounts: the numbers new batches, copies and acts get, the refusals that keep
// the accounts whole, and the items file of a delivery read all or nothing.

#include "SampleAccounts.h"
#include "catalogue/accounts/AccountsRules.h"
#include "catalogue/accounts/ItemsFile.h"
#include "catalogue/accounts/PlanSummaries.h"

#include <QStringDecoder>
#include <QStringEncoder>
#include <QtTest>

namespace {

// The finder is built on the first call and kept for the later ones, so the file tests all look
// books up in the same sample catalogue. An empty result means that no book was found.
std::optional<qint64> findInSample(const BookReference &reference)
{
    static const FindBook find = BookFinder(SampleAccounts().books);
    return find(reference);
}

// Runs `work` and gives the message of the Exception it throws, or an empty string when it throws
// none. A test that looks for words in the result therefore also fails when nothing was refused.
// Exceptions of other types pass through to the test.
QString refusal(const std::function<void()> &work)
{
    try {
        work();
    } catch (const Exception &refused) {
        return refused.Message();
    }
    return {};
}

// A header that PlanReceipt accepts when given a valid date. The refusal tests spoil one field of
// it at a time, so a refusal can come only from that field.
ReceiptHeader header(QDate date, Fund fund = Fund::Main)
{
    ReceiptHeader made;
    made.date = date;
    made.source = QStringLiteral("ООО «Книжный мир»");
    made.document = QStringLiteral("накладная № 3");
    made.fund = fund;
    return made;
}

} // namespace

// Each slot makes its own snapshot, so the slots don't depend on the order they run in. A slot
// whose name ends in _data fills the table for the slot of the same name, which then runs once per
// row.
class AccountsRulesTest : public QObject {
    Q_OBJECT
private slots:
    void inventoryNumbersGoOnAndAreNeverGivenAgain()
    {
        const AccountsSnapshot sample = SampleAccounts();
        QCOMPARE(FirstInventoryNumber(AccountsSnapshot(), std::nullopt), qint64(1));
        // A first receipt goes on from the library's paper book.
        QCOMPARE(FirstInventoryNumber(AccountsSnapshot(), qint64(5001)), qint64(5001));
        // The sample's highest number is 109, so the next is 110.
        QCOMPARE(FirstInventoryNumber(sample, std::nullopt), qint64(110));
        // A number given by the librarian may leave a gap, here 110 to 199, but may not go below
        // the next one.
        QCOMPARE(FirstInventoryNumber(sample, qint64(200)), qint64(200));
        // 105 lies inside the range in use, 109 is the last one given, and 0 is below the first
        // possible number.
        for (const qint64 given : {qint64(105), qint64(109), qint64(0)})
            QVERIFY(!refusal([&] { FirstInventoryNumber(sample, given); }).isEmpty());
        // The refusal also tells the librarian the lowest number that would be accepted.
        QVERIFY(refusal([&] { FirstInventoryNumber(sample, qint64(105)); }).contains(QStringLiteral("110")));

        // The highest copy written off keeps its number: the next one is still above it.
        AccountsSnapshot lastGone = sample;
        // The last element is inv. 109, so this step relies on the sample listing its highest
        // number last.
        lastGone.copies.back().act = 2;
        QCOMPARE(FirstInventoryNumber(lastGone, std::nullopt), qint64(110));
    }

    // Follows one delivery of two rows through all that is planned from it: batch, copies, number
    // ranges, totals and the summary shown.
    void receiptNumbersItsBatchAndCopies()
    {
        const AccountsSnapshot sample = SampleAccounts();
        const std::vector<ReceiptItem> items = {Item(2, 2, 2, Rub(100), QStringLiteral("читальный зал")),
                                                Item(3, 3, 1, Rub(50, 50))};
        const PlannedReceipt plan = PlanReceipt(sample, header(QDate(2027, 5, 1)), items);
        // The batch id runs on over all funds and years, 4 to 5, unlike the record number checked
        // next.
        QCOMPARE(plan.batch.id, qint64(5));
        QCOMPARE(plan.batch.record, 3); // 2027 has records 1 and 2 in the main fund
        QCOMPARE(plan.copies.size(), size_t(3));
        // Copies are laid out row by row: the first row's two copies take 110 and 111, the second
        // row's one takes 112.
        QCOMPARE(plan.copies[0].inventory, qint64(110));
        QCOMPARE(plan.copies[2].inventory, qint64(112));
        QCOMPARE(plan.copies[2].barcode, QStringLiteral("112"));
        QCOMPARE(plan.copies[0].place, QStringLiteral("читальный зал"));
        QCOMPARE(plan.copies[2].batch, qint64(5));
        QCOMPARE(plan.items.size(), size_t(2));
        QCOMPARE(plan.items[0].first, qint64(110));
        QCOMPARE(plan.items[0].last, qint64(111));
        QCOMPARE(plan.items[1].first, qint64(112));
        // 2 × 100,00 + 50,50 = 250,50, all on the balance.
        QCOMPARE(plan.batch.recorded.copiesOnBalance, qint64(3));
        QCOMPARE(plan.batch.recorded.sumOnBalance, Rub(250, 50));
        QCOMPARE(plan.batch.recorded.copiesOffBalance, qint64(0));

        // The whole list is compared, so wording and order are fixed too. A row of one copy shows
        // a single number in place of a range.
        QCOMPARE(ReceiptSummary(plan),
                 (QStringList{
                     "Партия принята: запись КСУ № 3 за 2027 г. (основной фонд), 3 экз. на сумму 250,50 руб.",
                     "строка 2: 2 экз., инв. № 110–111", "строка 3: 1 экз., инв. № 112"}));

        // The record restarts every year and per fund.
        QCOMPARE(PlanReceipt(sample, header(QDate(2027, 5, 1), Fund::Textbooks), items).batch.record, 1);
        QCOMPARE(PlanReceipt(sample, header(QDate(2028, 1, 9)), items).batch.record, 1);
        QCOMPARE(PlanReceipt(AccountsSnapshot(), header(QDate(2026, 1, 9)), items).batch.record, 1);

        // One flag on the header decides for the whole delivery: the same 3 copies and 250,50 move
        // to the off-balance pair, and the copies carry the flag as well.
        ReceiptHeader offBalance = header(QDate(2027, 5, 1));
        offBalance.onBalance = false;
        const PlannedReceipt brochures = PlanReceipt(sample, offBalance, items);
        QCOMPARE(brochures.batch.recorded.copiesOffBalance, qint64(3));
        QCOMPARE(brochures.batch.recorded.sumOffBalance, Rub(250, 50));
        QVERIFY(!brochures.copies[0].onBalance);
    }

    void receiptRefusals()
    {
        const AccountsSnapshot sample = SampleAccounts();
        const std::vector<ReceiptItem> items = {Item(2, 1, 1, Rub(100))};
        ReceiptHeader noSource = header(QDate(2027, 5, 1));
        // A source of blanks alone counts as missing.
        noSource.source = QStringLiteral("  ");
        QVERIFY(refusal([&] { PlanReceipt(sample, noSource, items); }).contains(QStringLiteral("источник")));
        // A default QDate is invalid, which stands for a date left out.
        QVERIFY(
            refusal([&] { PlanReceipt(sample, header(QDate()), items); }).contains(QStringLiteral("дата")));
        QVERIFY(!refusal([&] { PlanReceipt(sample, header(QDate(2027, 5, 1)), {}); }).isEmpty());
        ReceiptHeader below = header(QDate(2027, 5, 1));
        // No copy in the sample has number 100, yet it is refused: a number counts as given once a
        // higher one is in use, whether or not a copy bears it.
        below.firstInventory = 100;
        QVERIFY(refusal([&] { PlanReceipt(sample, below, items); }).contains(QStringLiteral("уже выдан")));
    }

    void replacementsOfLostCopies()
    {
        AccountsSnapshot accounts = SampleAccounts();
        // Act 1 writes off inv. 102 as lost, and the sample already pairs it with 109. Without
        // clearing that pair the plan below would be refused, as the first refusal further down
        // shows.
        accounts.replacements.clear();
        ReceiptItem instead = Item(2, 1, 1, Rub(350));
        instead.replaces = 102;
        instead.reader = QStringLiteral(" Сидоров Пётр, 7 «А» ");
        ReceiptHeader replacing = header(QDate(2027, 5, 1));
        replacing.source = QStringLiteral("взамен утерянных");
        // The replacing row comes second on purpose, so that its copy's number has to be counted
        // past the two copies of the row before it.
        const PlannedReceipt plan = PlanReceipt(accounts, replacing, {Item(2, 3, 2, Rub(10)), instead});
        QCOMPARE(plan.replacements.size(), size_t(1));
        QCOMPARE(plan.replacements[0].lost, qint64(102));
        QCOMPARE(plan.replacements[0].received, qint64(112)); // after 110 and 111 of the first row
        // The reader is stored without the blanks around the text.
        QCOMPARE(plan.replacements[0].reader, QStringLiteral("Сидоров Пётр, 7 «А»"));

        // Plans a delivery of a single row that replaces `lost`. The header is a good one, so the
        // refusal comes from the lost number, the count or the state of `snapshot`.
        const auto refusedFor = [&](qint64 lost, int count, const AccountsSnapshot &snapshot) {
            ReceiptItem item = Item(2, 1, count, Rub(350));
            item.replaces = lost;
            return refusal([&] { PlanReceipt(snapshot, replacing, {item}); });
        };
        // Here the snapshot is the untouched sample, in which 102 has its replacement.
        QVERIFY(refusedFor(102, 1, SampleAccounts()).contains(QStringLiteral("уже принята")));
        QVERIFY(
            refusedFor(103, 1, accounts).contains(QStringLiteral("не списан как утраченный"))); // ветхость
        QVERIFY(refusedFor(101, 1, accounts).contains(QStringLiteral("не списан как утраченный"))); // held
        QVERIFY(refusedFor(999, 1, accounts).contains(QStringLiteral("инв. № 999 нет")));
        // One lost copy is made good by one copy, so a row of two can't name it.
        QVERIFY(refusedFor(102, 2, accounts).contains(QStringLiteral("только один")));
    }

    void actsAreNumberedOnAcrossYears()
    {
        QCOMPARE(NextActNumber(AccountsSnapshot()), qint64(1));
        // The sample's last act is no. 2 of 2027. This one is of 2028 and still gets 3, where a
        // batch record would have begun again at 1. Copies 101 and 104 are both still held.
        WriteOffRequest request{QDate(2028, 1, 10), WriteOffReason::Obsolete, {101, 104}, QString()};
        const Act act = PlanWriteOff(SampleAccounts(), request);
        QCOMPARE(act.number, qint64(3));
        QCOMPARE(act.copies, (std::vector<qint64>{101, 104}));
        // 350,00 + 611,48 = 961,48.
        QCOMPARE(act.recorded.copiesOnBalance, qint64(2));
        QCOMPARE(act.recorded.sumOnBalance, Rub(961, 48));
        QCOMPARE(WriteOffSummary(act),
                 QStringLiteral("Составлен акт № 3 от 10.01.2028: исключено 2 экз. на сумму "
                                "961,48 руб., причина — устарелость по содержанию."));
    }

    void writeOffRefusals_data()
    {
        // `reasons` holds pieces of text that must all appear in the one message. Most rows use
        // 01.06.2027, later than every batch in the sample, so that the date adds no fault of its
        // own.
        QTest::addColumn<QList<qint64>>("inventories");
        QTest::addColumn<QDate>("date");
        QTest::addColumn<QStringList>("reasons");
        // Inv. 101 could be written off, but one bad number is enough to refuse the whole request.
        QTest::newRow("written off already") << QList<qint64>{101, 102} << QDate(2027, 6, 1)
                                             << QStringList{"инв. № 102 уже списан по акту № 1"};
        QTest::newRow("not known") << QList<qint64>{999} << QDate(2027, 6, 1)
                                   << QStringList{"инв. № 999: такого экземпляра нет"};
        QTest::newRow("named twice") << QList<qint64>{101, 101} << QDate(2027, 6, 1)
                                     << QStringList{"инв. № 101 назван дважды"};
        // Inv. 109 belongs to batch 4 of 05.02.2027, so an act of 01.01.2027 would remove it
        // before it arrived.
        QTest::newRow("before it came")
            << QList<qint64>{109} << QDate(2027, 1, 1) << QStringList{"инв. № 109 поступил 05.02.2027"};
        // The check doesn't stop at the first fault: 999 and 103 are both reported, while 101 has
        // none.
        QTest::newRow("every fault listed")
            << QList<qint64>{999, 103, 101} << QDate(2027, 6, 1)
            << QStringList{"инв. № 999: такого экземпляра нет", "инв. № 103 уже списан по акту № 2"};
        QTest::newRow("nothing named") << QList<qint64>{} << QDate(2027, 6, 1) << QStringList{"ни один"};
    }
    void writeOffRefusals()
    {
        QFETCH(QList<qint64>, inventories);
        QFETCH(QDate, date);
        QFETCH(QStringList, reasons);
        // The fetched QList is copied into the request through its two iterators.
        const WriteOffRequest request{
            date, WriteOffReason::Lost, {inventories.begin(), inventories.end()}, QString()};
        const QString message = refusal([&] { PlanWriteOff(SampleAccounts(), request); });
        QVERIFY(!message.isEmpty());
        // Other text in the message is allowed. On a failure the full message is printed, to show
        // what was said instead.
        for (const QString &reason : reasons)
            QVERIFY2(message.contains(reason), qPrintable(message));
    }

    void reasonsByWord()
    {
        // Three ways of writing a reason are taken: the short word, the word with a capital, and
        // the full phrase that the write-off summary prints.
        QCOMPARE(ReasonFromWord(QStringLiteral("устарелость")), WriteOffReason::Obsolete);
        QCOMPARE(ReasonFromWord(QStringLiteral("Ветхость")), WriteOffReason::WornOut);
        QCOMPARE(ReasonFromWord(QStringLiteral("устарелость по содержанию")), WriteOffReason::Obsolete);
        // An unknown word gives an empty result, not an exception.
        QVERIFY(!ReasonFromWord(QStringLiteral("кража")));
        QCOMPARE(ReasonWordList(),
                 QStringLiteral("устарелость, утрата, ветхость, дефектность, непрофильность"));
    }

    // The three rows differ in separator, encoding and line ends. The prices expected are in
    // kopecks.
    void itemsFile_data()
    {
        QTest::addColumn<QByteArray>("bytes");
        QTest::addColumn<QList<qint64>>("books");
        QTest::addColumn<QList<qint64>>("prices");
        // Both forms of the ISBN lead to book 1, and the row with no ISBN is found by its Key, 3.
        // With semicolons between the cells a decimal comma needs no quotes, and 350.5 reads as
        // 35050 kopecks.
        QTest::newRow("semicolons, ISBN-10 and ISBN-13, Key")
            << QByteArray("ISBN;Key;Экземпляров;Цена;Место\n5-02-013850-9;;3;350,00;абонемент\n"
                          "9785020138506;;1;350.5;\n;3;2;611,48;читальный зал\n")
            << QList<qint64>{1, 1, 3} << QList<qint64>{35000, 35050, 61148};
        // The file opens with a UTF-8 byte order mark, which must not stick to the first column's
        // name, or Key would not be recognised. With commas between the cells the price 412,30 has
        // to be quoted. The blank line between the two rows gives no item.
        QTest::newRow("commas, quoted price, blank line")
            << QByteArray("\xEF\xBB\xBF"
                          "Key,Экземпляров,Цена\r\n2,1,\"412,30\"\r\n\r\n4,2,25\r\n")
            << QList<qint64>{2, 4} << QList<qint64>{41230, 2500};
        // Nothing in these bytes names their encoding, so the reader has to tell by itself that
        // they are not UTF-8. Otherwise the Russian column names would not match.
        QTest::newRow("Windows-1251")
            << QByteArray(QStringEncoder("windows-1251")
                              .encode(QStringLiteral("Key;Экземпляров;Цена;Место\n1;1;100;абонемент\n")))
            << QList<qint64>{1} << QList<qint64>{10000};
    }
    void itemsFile()
    {
        QFETCH(QByteArray, bytes);
        QFETCH(QList<qint64>, books);
        QFETCH(QList<qint64>, prices);
        const std::vector<ReceiptItem> items = ReadItems(bytes, findInSample);
        // The count is compared first: QCOMPARE leaves the slot when it fails, so the loop can't
        // index past the end of `items`.
        QCOMPARE(items.size(), size_t(books.size()));
        for (int i = 0; i < books.size(); ++i) {
            QCOMPARE(items[size_t(i)].book, books[i]);
            QCOMPARE(items[size_t(i)].price.Kopecks(), prices[i]);
        }
    }

    void itemsFileNamesTheLostCopy()
    {
        // The second row leaves «Взамен» empty, which means no lost copy is named and is no fault.
        const std::vector<ReceiptItem> items = ReadItems(
            "Key;Экземпляров;Цена;Взамен;Читатель\n1;1;350;102;Петрова Анна\n3;1;100;;\n", findInSample);
        QCOMPARE(items[0].replaces, std::optional<qint64>(102));
        QCOMPARE(items[0].reader, QStringLiteral("Петрова Анна"));
        QVERIFY(!items[1].replaces);
        // Text that is not a number is refused instead of being taken as an empty cell. The row is
        // no. 2, as the line of column names counts as 1.
        QVERIFY(refusal([] {
                    ReadItems("Key;Экземпляров;Цена;Взамен\n1;1;350;сто два\n", findInSample);
                }).contains(QStringLiteral("строка 2")));
    }

    void bookFinder()
    {
        std::vector<RegisterBook> books = SampleAccounts().books;
        // The digits 5 0 2 0 1 3 8 5 1 weighted 10 down to 2 give 136, and the next multiple of 11
        // is 143, so the right check digit is 7. Both the 0 here and the 1 asked for below are
        // wrong.
        books.push_back({9, QString(), QStringLiteral("С неверным ISBN"), QString(), QString(),
                         QStringLiteral("5-02-013851-0")});
        const FindBook find = BookFinder(books);
        // The catalogue holds this ISBN with hyphens and the reference gives it without them. Key
        // 0 stands for no Key.
        QCOMPARE(find({0, QStringLiteral("5020138509"), QStringLiteral("9785020138506")}),
                 std::optional<qint64>(1));
        QCOMPARE(find({3, QString(), QString()}), std::optional<qint64>(3));
        QVERIFY(!find({77, QString(), QString()}));
        // A wrong check digit is found by the same characters, not by another ISBN.
        QCOMPARE(find({0, QStringLiteral("502013851-0"), QString()}), std::optional<qint64>(9));
        QVERIFY(!find({0, QStringLiteral("5-02-013851-1"), QString()}));
        // A lone hyphen leaves no characters to compare. It must not match the sample's books that
        // have no ISBN.
        QVERIFY(!find({0, QStringLiteral("-"), QString()}));
    }

    void itemsFileListsEveryBadRowAndTakesNone()
    {
        const QByteArray bytes("ISBN;Key;Экземпляров;Цена\n"
                               "5-02-013850-9;;3;350,00\n"  // line 2: good
                               "978-0-00-000000-2;;1;100\n" // 3: not in the catalogue
                               ";77;1;100\n"                // 4: no such Key
                               ";1;0;100\n"                 // 5: no copies
                               ";1;2,5;100\n"               // 6: not whole
                               ";1;1;сто\n"                 // 7: not a sum
                               ";;1;100\n"                  // 8: no book named
                               ";2;-1;1,234\n");            // 9: two faults at once
        try {
            ReadItems(bytes, findInSample);
            // Without this the test would pass silently if ReadItems accepted the file.
            QFAIL("a file with bad rows was taken");
        } catch (const ItemsRefused &refused) {
            QStringList where;
            for (const SkippedRow &row : refused.Rows())
                where.append(row.where);
            QCOMPARE(where, (QStringList{"строка 3", "строка 4", "строка 5", "строка 6", "строка 7",
                                         "строка 8", "строка 9"}));
            QVERIFY(refused.Rows()[0].reason.contains(QStringLiteral("978-0-00-000000-2")));
            QVERIFY(refused.Rows()[6].reason.contains(QStringLiteral("«-1»")));
            QVERIFY(refused.Rows()[6].reason.contains(QStringLiteral("1,234")));
            QVERIFY(refused.Message().contains(QStringLiteral("ничего не сохранено")));
        }
    }

    void itemsFileWithoutItsColumns()
    {
        // The refusal names the column that is missing.
        QVERIFY(refusal([] {
                    ReadItems("Название;Цена\nА;1\n", findInSample);
                }).contains(QStringLiteral("Экземпляров")));
        // Column names with no rows under them are refused as well, not read as an empty delivery.
        QVERIFY(refusal([] {
                    ReadItems("Key;Экземпляров;Цена\n", findInSample);
                }).contains(QStringLiteral("нет ни одной")));
        QVERIFY(!refusal([] { ReadItems("", findInSample); }).isEmpty());
    }
};

QTEST_APPLESS_MAIN(AccountsRulesTest)
#include "tst_accountsrules.moc"

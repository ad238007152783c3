/*
 * Builds one fixed set of accounts in memory, plus the small values the tests compare with it or
 * plan from it. SampleAccounts fills books, batches, copies, acts and replacements, which refer to
 * one another by plain numbers. Its batch and act totals are written by hand, not summed from the
 * copies, so a changed price has to be changed in the copy, in its batch and in its act, if it has
 * one. The function returns by value and nothing is shared, so a test may alter its own snapshot
 * freely.
 */
#include "SampleAccounts.h"

namespace {

// The barcode is the inventory number in digits. `act` is left as Copy makes it, and
// SampleAccounts sets it afterwards for the copies written off.
Copy copy(qint64 inventory, qint64 book, qint64 batch, Money price, Fund fund = Fund::Main,
          bool onBalance = true)
{
    Copy made;
    made.inventory = inventory;
    made.barcode = QString::number(inventory);
    made.book = book;
    made.batch = batch;
    made.price = price;
    made.fund = fund;
    made.onBalance = onBalance;
    made.place = QStringLiteral("абонемент");
    return made;
}

} // namespace

CopyTotals Totals(qint64 onCopies, Money onSum, qint64 offCopies, Money offSum)
{
    CopyTotals made;
    made.copiesOnBalance = onCopies;
    made.sumOnBalance = onSum;
    made.copiesOffBalance = offCopies;
    made.sumOffBalance = offSum;
    return made;
}

AccountsSnapshot SampleAccounts()
{
    AccountsSnapshot accounts;
    accounts.books = {
        {1, QStringLiteral("Пушкин А. С."), QStringLiteral("Евгений Онегин : роман в стихах"),
         QStringLiteral("2020"), QStringLiteral("84(2Рос=Рус)1"), QStringLiteral("5-02-013850-9")},
        {2, QStringLiteral("Перышкин А. В."), QStringLiteral("Физика. 7 класс"), QStringLiteral("2021"),
         QStringLiteral("22.3я721"), QString()},
        {3, QStringLiteral("Иванов И. И."), QStringLiteral("Педагогика"), QStringLiteral("2019"),
         QStringLiteral("74.00"), QString()},
        {4, QString(), QStringLiteral("Наша школа"), QStringLiteral("2022"), QString(), QString()},
    };
    // Record numbers run per fund and year: batch 2 has 1 again as the first of the textbooks,
    // batch 4 has 2 as the second of the main fund in 2027. Batch 3 fills only the off-balance
    // pair, as its copies are made with onBalance false.
    accounts.batches = {
        {1, QDate(2026, 2, 10), QStringLiteral("ООО «Книжный мир»"),
         QStringLiteral("накладная № 15 от 08.02.2026"), Fund::Main, 1, Totals(4, Rub(1661, 48))},
        {2, QDate(2026, 9, 1), QStringLiteral("АО «Просвещение»"), QStringLiteral("накладная № 77"),
         Fund::Textbooks, 1, Totals(2, Rub(824, 60))},
        {3, QDate(2027, 1, 15), QStringLiteral("дар"), QStringLiteral("акт приёма № 1"), Fund::Main, 1,
         Totals(0, {}, 2, Rub(51))},
        {4, QDate(2027, 2, 5), QStringLiteral("взамен утерянных"), QString(), Fund::Main, 2,
         Totals(1, Rub(350))},
    };
    accounts.copies = {
        copy(101, 1, 1, Rub(350)),
        copy(102, 1, 1, Rub(350)),
        copy(103, 1, 1, Rub(350)),
        copy(104, 3, 1, Rub(611, 48)),
        copy(105, 2, 2, Rub(412, 30), Fund::Textbooks),
        copy(106, 2, 2, Rub(412, 30), Fund::Textbooks),
        copy(107, 4, 3, Rub(25, 50), Fund::Main, false),
        copy(108, 4, 3, Rub(25, 50), Fund::Main, false),
        copy(109, 1, 4, Rub(350)),
    };
    // The numbers set here must agree with the inventory lists of the acts below, since the link
    // is kept on both sides.
    for (Copy &held : accounts.copies) {
        if (held.inventory == 102)
            held.act = 1;
        if (held.inventory == 103 || held.inventory == 105 || held.inventory == 107)
            held.act = 2;
    }
    // Act 2 mixes both kinds: 350,00 + 412,30 = 762,30 on the balance, and 25,50 off it.
    accounts.acts = {
        {1, QDate(2027, 1, 20), WriteOffReason::Lost, {102}, Totals(1, Rub(350)), QString()},
        {2,
         QDate(2027, 3, 15),
         WriteOffReason::WornOut,
         {103, 105, 107},
         Totals(2, Rub(762, 30), 1, Rub(25, 50)),
         QString()},
    };
    accounts.replacements = {{102, 109, QStringLiteral("Петрова Анна, 5 «Б»")}};
    return accounts;
}

ReceiptItem Item(int line, qint64 book, int count, Money price, const QString &place)
{
    ReceiptItem item;
    item.line = line;
    item.book = book;
    item.count = count;
    item.price = price;
    item.place = place;
    return item;
}

#pragma once
// A small library's accounts over two years, with figures a librarian can check by hand:
//
// 2026  batch 1, main fund, КСУ record 1, 10.02.2026: inv. 101–103 Пушкин (84) at 350,00 and
//       inv. 104 Педагогика (74) at 611,48, on the balance: 4 copies, 1 661,48.
//       batch 2, textbooks, record 1, 01.09.2026: inv. 105–106 Физика at 412,30: 2 copies, 824,60.
// 2027  batch 3, main, record 1, 15.01.2027, дар: inv. 107–108 a brochure (no ББК) at 25,50, off
//       the balance: 2 copies, 51,00.
//       act 1, 20.01.2027, утрата: inv. 102 (350,00).
//       batch 4, main, record 2, 05.02.2027, взамен утерянных: inv. 109 Пушкин at 350,00,
//       replacing inv. 102.
//       act 2, 15.03.2027, ветхость: inv. 103 (350,00), 105 (textbook, 412,30) and 107 (off the
//       balance, 25,50): 3 copies, 787,80.
// The main fund at the end of 2027: 101, 104, 109 on the balance (350,00 + 611,48 + 350,00 =
// 1 311,48) and 108 off it (25,50).

#include "catalogue/accounts/AccountsRules.h"

AccountsSnapshot SampleAccounts();

// Copies and sums on and off the balance, for comparing with a register's totals.
CopyTotals Totals(qint64 onCopies, Money onSum, qint64 offCopies = 0, Money offSum = {});

// One row of a delivery.
ReceiptItem Item(int line, qint64 book, int count, Money price, const QString &place = {});

inline Money Rub(qint64 roubles, qint64 kopecks = 0)
{
    return Money::FromKopecks(roubles * 100 + kopecks);
}

#pragma once
// What the librarian is told once a receipt or a write-off is stored: the КСУ record, the
// totals and the inventory numbers each row of the items file got, or the act and what it took.

#include "AccountsRules.h"

#include <QStringList>

// "Партия принята: запись КСУ № 3 за 2027 г. (основной фонд), 3 экз. на сумму 250,50 руб.",
// then one line per row: "строка 2: 2 экз., инв. № 110–111".
QStringList ReceiptSummary(const PlannedReceipt &plan);
// "Составлен акт № 3 от 10.01.2028: исключено 2 экз. на сумму 961,48 руб., причина — утрата."
QString WriteOffSummary(const Act &act);

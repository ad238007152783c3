/*
 * Words the results of a planned receipt and of a write-off act for the librarian. Copies and sums
 * come from the totals recorded in the batch or act, and are not counted again here.
 */
#include "PlanSummaries.h"

namespace {

// Both ends belong to the item, hence the added one: numbers 1500 to 1502 make 3 copies.
QString numbers(const NumberedItem &item)
{
    if (item.first == item.last)
        return QStringLiteral("1 экз., инв. № %1").arg(item.first);
    return QStringLiteral("%1 экз., инв. № %2–%3")
        .arg(item.last - item.first + 1)
        .arg(item.first)
        .arg(item.last);
}

} // namespace

QStringList ReceiptSummary(const PlannedReceipt &plan)
{
    const Batch &batch = plan.batch;
    // The first line covers the whole batch, and one line per item follows. The off-balance remark
    // appears once any copy is off the balance; otherwise an empty text fills %6.
    QStringList lines{
        QStringLiteral("Партия принята: запись КСУ № %1 за %2 г. (%3 фонд), %4 экз. на сумму %5 руб.%6")
            .arg(batch.record)
            .arg(batch.date.year())
            .arg(FundName(batch.fund))
            .arg(batch.recorded.Copies())
            .arg(MoneyReaderText(batch.recorded.Sum()))
            .arg(batch.recorded.copiesOffBalance > 0 ? QStringLiteral(", не на балансе") : QString())};
    for (const NumberedItem &item : plan.items)
        lines.append(QStringLiteral("строка %1: %2").arg(item.line).arg(numbers(item)));
    return lines;
}

QString WriteOffSummary(const Act &act)
{
    // The arguments fill the places in order of their numbers, so the calls must keep the order of
    // the sentence.
    return QStringLiteral("Составлен акт № %1 от %2: исключено %3 экз. на сумму %4 руб., причина — %5.")
        .arg(act.number)
        .arg(RegisterDate(act.date))
        .arg(act.recorded.Copies())
        .arg(MoneyReaderText(act.recorded.Sum()))
        .arg(ReasonName(act.reason));
}

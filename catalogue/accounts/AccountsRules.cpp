/*
 * Works out what a receipt or a write-off would add to the accounts, without changing the snapshot
 * it reads. Numbers are found by scanning for the highest one in use and going one past it. Both
 * planners first throw on missing header data, then gather the refusals of all rows into one
 * message, so a librarian sees them together. Since the numbers depend on the snapshot, a plan
 * fits only the state of the accounts it was made from.
 */
#include "AccountsRules.h"

#include "AccountsIndex.h"
#include "platform/failure/Exception.h"

#include <QSet>
#include <algorithm>

// Copies written off count as well, because they stay in the snapshot; this is what keeps their
// numbers from being given again.
qint64 HighestInventoryNumber(const AccountsSnapshot &snapshot)
{
    qint64 highest = 0;
    for (const Copy &copy : snapshot.copies)
        highest = std::max(highest, copy.inventory);
    return highest;
}

qint64 FirstInventoryNumber(const AccountsSnapshot &snapshot, std::optional<qint64> requested)
{
    const qint64 highest = HighestInventoryNumber(snapshot);
    // With 1500 as the highest number the batch starts at 1501, and with no copies at all at 1.
    if (!requested)
        return highest + 1;
    if (*requested < 1)
        throw Exception(
            QStringLiteral("Инвентарный номер %1 не годится: номера начинаются с 1.").arg(*requested));
    // A request may leave a gap: 2000 after 1500 skips 1501–1999, and those stay unused because
    // later batches go on from the highest number.
    if (*requested <= highest)
        throw Exception(QStringLiteral("Инвентарный номер %1 уже выдан: номера никогда не выдаются повторно, "
                                       "следующий свободный — %2. Партия не принята.")
                            .arg(*requested)
                            .arg(highest + 1));
    return *requested;
}

QString DefaultBarcode(qint64 inventory)
{
    return QString::number(inventory);
}

int NextKsuRecord(const AccountsSnapshot &snapshot, int year, Fund fund)
{
    int highest = 0;
    // Both the fund and the year have to match, so the first batch of a new year finds nothing and
    // gets 1, as does a fund's first batch.
    for (const Batch &batch : snapshot.batches)
        if (batch.fund == fund && batch.date.year() == year)
            highest = std::max(highest, batch.record);
    return highest + 1;
}

qint64 NextActNumber(const AccountsSnapshot &snapshot)
{
    qint64 highest = 0;
    for (const Act &act : snapshot.acts)
        highest = std::max(highest, act.number);
    return highest + 1;
}

namespace {

// Why `item` cannot stand in for the lost copy it names; empty when it can.
QString replacementRefusal(const AccountsIndex &index, const ReceiptItem &item, const QSet<qint64> &replaced)
{
    // The caller passes only items whose `replaces` is set; the dereference relies on it.
    const qint64 lost = *item.replaces;
    if (item.count != 1)
        return QStringLiteral("строка %1: взамен инв. № %2 можно принять только один экземпляр")
            .arg(item.line)
            .arg(lost);
    const Copy *copy = index.CopyOf(lost);
    if (!copy)
        return QStringLiteral("строка %1: экземпляра инв. № %2 нет").arg(item.line).arg(lost);
    // A copy still held and a copy whose act is not in the snapshot both leave `act` null, and are
    // refused like one written off for another reason.
    const Act *act = copy->act ? index.ActOf(*copy->act) : nullptr;
    if (!act || act->reason != WriteOffReason::Lost)
        return QStringLiteral("строка %1: инв. № %2 не списан как утраченный").arg(item.line).arg(lost);
    if (replaced.contains(lost))
        return QStringLiteral("строка %1: взамен инв. № %2 книга уже принята").arg(item.line).arg(lost);
    return {};
}

} // namespace

PlannedReceipt PlanReceipt(const AccountsSnapshot &snapshot, const ReceiptHeader &header,
                           const std::vector<ReceiptItem> &items)
{
    // These faults concern the whole batch, so the first one found ends the planning before any
    // row is looked at.
    if (!header.date.isValid())
        throw Exception(QStringLiteral("Не указана дата поступления партии. Партия не принята."));
    if (header.source.trimmed().isEmpty())
        throw Exception(QStringLiteral("Не указан источник поступления партии. Партия не принята."));
    if (items.empty())
        throw Exception(QStringLiteral("В партии нет ни одного экземпляра. Партия не принята."));

    PlannedReceipt plan;
    Batch &batch = plan.batch;
    for (const Batch &other : snapshot.batches)
        batch.id = std::max(batch.id, other.id);
    ++batch.id;
    batch.date = header.date;
    batch.source = header.source.trimmed();
    batch.document = header.document.trimmed();
    batch.fund = header.fund;
    batch.record = NextKsuRecord(snapshot, header.date.year(), header.fund);

    const AccountsIndex index(snapshot);
    // Starts with the lost copies replaced by earlier batches and grows with the rows of this one,
    // so a single lookup catches both kinds of repeat.
    QSet<qint64> replaced;
    for (const Replacement &replacement : snapshot.replacements)
        replaced.insert(replacement.lost);
    QStringList refusals;
    for (const ReceiptItem &item : items) {
        if (!item.replaces)
            continue;
        if (const QString refusal = replacementRefusal(index, item, replaced); !refusal.isEmpty())
            refusals.append(refusal);
        // Marked once its own check is done, so a row doesn't refuse itself. If two rows both name
        // 120, the first can pass and the second is refused.
        replaced.insert(*item.replaces);
    }
    if (!refusals.isEmpty())
        throw Exception(QStringLiteral("Партия не принята, ничего не сохранено:\n") + refusals.join(u'\n'));

    qint64 next = FirstInventoryNumber(snapshot, header.firstInventory);
    for (const ReceiptItem &item : items) {
        // The range is noted before the inner loop moves `next` on: a row of 3 copies at 1501 gets
        // 1501–1503, and the following row starts at 1504.
        plan.items.push_back({item.line, next, next + item.count - 1});
        // Rows with `replaces` were held to one copy above, so `next` is the number of the only
        // copy this row makes.
        if (item.replaces)
            plan.replacements.push_back({*item.replaces, next, item.reader.trimmed()});
        for (int n = 0; n < item.count; ++n, ++next) {
            Copy copy;
            copy.inventory = next;
            copy.barcode = DefaultBarcode(next);
            copy.book = item.book;
            copy.batch = batch.id;
            copy.price = item.price;
            copy.onBalance = header.onBalance;
            copy.fund = header.fund;
            copy.place = item.place.trimmed();
            // The batch's recorded totals are summed from the very copies planned here, so at
            // entry the two agree.
            batch.recorded.Add(copy.price, copy.onBalance);
            plan.copies.push_back(std::move(copy));
        }
    }
    return plan;
}

Act PlanWriteOff(const AccountsSnapshot &snapshot, const WriteOffRequest &request)
{
    if (!request.date.isValid())
        throw Exception(QStringLiteral("Не указана дата акта. Акт не составлен."));
    if (request.inventories.empty())
        throw Exception(QStringLiteral("Не указан ни один инвентарный номер. Акт не составлен."));
    const AccountsIndex index(snapshot);
    Act act;
    act.number = NextActNumber(snapshot);
    act.date = request.date;
    act.reason = request.reason;
    act.note = request.note.trimmed();
    QStringList refusals;
    QSet<qint64> named;
    for (const qint64 inventory : request.inventories) {
        // A repeated number gets this one refusal and skips the other checks, so it can't be added
        // to the act or its sum twice.
        if (named.contains(inventory)) {
            refusals.append(QStringLiteral("инв. № %1 назван дважды").arg(inventory));
            continue;
        }
        named.insert(inventory);
        const Copy *copy = index.CopyOf(inventory);
        if (!copy) {
            refusals.append(QStringLiteral("инв. № %1: такого экземпляра нет").arg(inventory));
        } else if (copy->act) {
            refusals.append(
                QStringLiteral("инв. № %1 уже списан по акту № %2").arg(inventory).arg(*copy->act));
        } else if (const QDate received = index.Received(*copy);
                   received.isValid() && received > request.date) {
            // A copy received on the act's own date may go. One whose receipt date is unknown
            // passes too, since there is nothing to compare.
            refusals.append(QStringLiteral("инв. № %1 поступил %2, позже даты акта")
                                .arg(inventory)
                                .arg(RegisterDate(received)));
        } else {
            // Copies are listed in the order asked for. What is gathered here is dropped if any
            // other number is refused, because the throw below comes before the return.
            act.copies.push_back(inventory);
            act.recorded.Add(copy->price, copy->onBalance);
        }
    }
    if (!refusals.isEmpty())
        throw Exception(QStringLiteral("Акт не составлен, ничего не списано:\n") + refusals.join(u'\n'));
    return act;
}

/*
 * Reads batch numbers and inventory ranges typed as text, and picks the copies whose labels are to
 * be printed. A selection is resolved in one of four ways into pointers to the snapshot's copies,
 * together with a phrase that says what was chosen. The shared end then splits the copies into
 * those still held and those written off, and copies them into the result. A selection that leaves
 * nothing to print throws, with that phrase in the message.
 */
#include "CopySelection.h"

#include "AccountsIndex.h"
#include "platform/failure/Exception.h"

#include <QRegularExpression>
#include <QSet>
#include <algorithm>
#include <functional>

namespace {

// "1500–1502, 1507": the numbers in their order, each run of consecutive ones as a range, so
// that a range typed as one stays one in what is said.
QString numbers(const std::vector<qint64> &inventories)
{
    QStringList texts;
    // For 1500, 1501, 1502, 1507 the first pass moves `last` to index 2 and writes "1500–1502";
    // the second starts at index 3 and writes "1507". Only rising runs are joined, so 3, 2, 1
    // stays three numbers.
    for (size_t first = 0; first < inventories.size();) {
        size_t last = first;
        while (last + 1 < inventories.size() && inventories[last + 1] == inventories[last] + 1)
            ++last;
        texts.append(last == first ? QString::number(inventories[first])
                                   : QStringLiteral("%1–%2").arg(inventories[first]).arg(inventories[last]));
        first = last + 1;
    }
    return texts.join(QStringLiteral(", "));
}

// The batch of that record number: of the year asked, else of the latest year that has one.
const Batch *batchOf(const AccountsSnapshot &snapshot, const CopySelection &selection)
{
    const Batch *found = nullptr;
    for (const Batch &batch : snapshot.batches) {
        if (batch.fund != selection.fund || batch.record != selection.batchRecord)
            continue;
        if (selection.batchYear && batch.date.year() != *selection.batchYear)
            continue;
        // The comparison is strict, so of several matching batches in the same year the first in
        // the snapshot is kept.
        if (!found || batch.date.year() > found->date.year())
            found = &batch;
    }
    return found;
}

std::vector<const Copy *> byInventories(const AccountsIndex &index, const std::vector<qint64> &wanted)
{
    // Copies keep the order in which they were asked for, and a repeated number counts once, at
    // its first place.
    std::vector<const Copy *> chosen;
    std::vector<qint64> unknown;
    QSet<qint64> seen;
    for (const qint64 inventory : wanted) {
        if (seen.contains(inventory))
            continue;
        seen.insert(inventory);
        if (const Copy *copy = index.CopyOf(inventory))
            chosen.push_back(copy);
        else
            unknown.push_back(inventory);
    }
    // One unknown number stops the whole selection; all of them are gathered first so that the
    // message names each.
    if (!unknown.empty())
        throw Exception(QStringLiteral("Инвентарных номеров %1 нет в книгах учёта: проверьте номера; "
                                       "этикетки не напечатаны.")
                            .arg(numbers(unknown)));
    return chosen;
}

std::vector<const Copy *> matching(const AccountsSnapshot &snapshot,
                                   const std::function<bool(const Copy &)> &take)
{
    std::vector<const Copy *> chosen;
    for (const Copy &copy : snapshot.copies)
        if (take(copy))
            chosen.push_back(&copy);
    // The snapshot's own order is not relied on: the result is put in inventory order here.
    std::sort(chosen.begin(), chosen.end(),
              [](const Copy *a, const Copy *b) { return a->inventory < b->inventory; });
    return chosen;
}

} // namespace

std::optional<std::pair<int, std::optional<int>>> ReadBatchNumber(const QString &text)
{
    // "12/2027" gives record 12 of 2027, while "12" gives record 12 with no year, which leaves the
    // choice of year to `batchOf`. At most six digits are taken, so the conversion to int can't
    // overflow.
    static const QRegularExpression form(QStringLiteral("^\\s*(\\d{1,6})\\s*(?:/\\s*(\\d{4}))?\\s*$"));
    const QRegularExpressionMatch match = form.match(text);
    // The pattern lets "0" through, but records count from 1.
    if (!match.hasMatch() || match.captured(1).toInt() < 1)
        return std::nullopt;
    std::optional<int> year;
    if (match.hasCaptured(2))
        year = match.captured(2).toInt();
    return std::pair{match.captured(1).toInt(), year};
}

std::optional<std::pair<qint64, qint64>> ReadInventoryRange(const QString &text)
{
    // Accepts a hyphen or an en dash, with blanks around it. Fifteen digits at most fit a qint64
    // with room to spare.
    static const QRegularExpression form(QStringLiteral("^\\s*(\\d{1,15})\\s*(?:[-–]\\s*(\\d{1,15}))?\\s*$"));
    const QRegularExpressionMatch match = form.match(text);
    if (!match.hasMatch())
        return std::nullopt;
    const qint64 from = match.captured(1).toLongLong();
    // A single number is a range of one: "1500" gives 1500–1500.
    const qint64 to = match.hasCaptured(2) ? match.captured(2).toLongLong() : from;
    // A reversed range such as "1502-1500" is refused, not swapped.
    if (from < 1 || to < from)
        return std::nullopt;
    return std::pair{from, to};
}

ChosenCopies ChooseCopies(const AccountsSnapshot &snapshot, const CopySelection &selection)
{
    const AccountsIndex index(snapshot);
    ChosenCopies result;
    std::vector<const Copy *> chosen;
    switch (selection.kind) {
    case CopySelection::Kind::Inventories:
        if (selection.inventories.empty())
            throw Exception(QStringLiteral("Не названо ни одного инвентарного номера."));
        chosen = byInventories(index, selection.inventories);
        // The phrase is built from the list as it was given, so repeats show in it even though
        // each copy is chosen once.
        result.what = QStringLiteral("инв. № %1").arg(numbers(selection.inventories));
        break;
    case CopySelection::Kind::Range:
        if (selection.from < 1 || selection.to < selection.from)
            throw Exception(QStringLiteral("Диапазон инвентарных номеров %1–%2 пуст: первый номер должен "
                                           "быть не больше последнего.")
                                .arg(selection.from)
                                .arg(selection.to));
        // Numbers in the range that no copy has are passed over silently, unlike unknown numbers
        // in a list, which throw.
        chosen = matching(snapshot, [&](const Copy &copy) {
            return copy.inventory >= selection.from && copy.inventory <= selection.to;
        });
        result.what = QStringLiteral("инв. № %1–%2").arg(selection.from).arg(selection.to);
        break;
    case CopySelection::Kind::Batch: {
        const Batch *batch = batchOf(snapshot, selection);
        const QString year =
            selection.batchYear ? QStringLiteral(" за %1 г.").arg(*selection.batchYear) : QString();
        if (!batch)
            throw Exception(QStringLiteral("Записи КСУ № %1%2 (фонд %3) нет в книгах учёта: проверьте номер "
                                           "партии и год.")
                                .arg(selection.batchRecord)
                                .arg(year, FundName(selection.fund)));
        chosen = matching(snapshot, [&](const Copy &copy) { return copy.batch == batch->id; });
        // Names the year of the batch found, not the one asked for, so the user can see which year
        // was taken when none was given.
        result.what = QStringLiteral("партия — запись КСУ № %1 за %2 г. (фонд %3)")
                          .arg(batch->record)
                          .arg(batch->date.year())
                          .arg(FundName(batch->fund));
        break;
    }
    case CopySelection::Kind::Since:
        if (!selection.since.isValid())
            throw Exception(QStringLiteral("Не указана дата, с которой выбирать поступившие экземпляры."));
        chosen = matching(snapshot, [&](const Copy &copy) {
            // The date itself is included. A copy whose batch is unknown or undated has no valid
            // receipt date and is left out.
            const QDate received = index.Received(copy);
            return received.isValid() && received >= selection.since;
        });
        result.what = QStringLiteral("поступившие с %1").arg(RegisterDate(selection.since));
        break;
    }
    // Reached by a range without copies, a batch that has none, or a date after the last receipt;
    // a list of numbers has already thrown if one was unknown.
    if (chosen.empty())
        throw Exception(
            QStringLiteral("Экземпляров не выбрано (%1): этикетки печатать не для чего.").arg(result.what));
    // Copies are stored by value, so the result doesn't depend on the snapshot staying alive, and
    // both lists keep the order of `chosen`.
    for (const Copy *copy : chosen) {
        if (copy->act)
            result.writtenOff.push_back(*copy);
        else
            result.copies.push_back(*copy);
    }
    // Written-off copies alone are an error, but next to copies still held they are handed back in
    // `writtenOff` for the caller.
    if (result.copies.empty())
        throw Exception(
            QStringLiteral("Все выбранные экземпляры (%1) списаны: этикетки для них не печатаются.")
                .arg(result.what));
    return result;
}

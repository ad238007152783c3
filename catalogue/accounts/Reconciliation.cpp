/*
 * Checks a snapshot of the accounts against itself and turns each contradiction into a Russian
 * line. ReconcileAccounts builds one index over the snapshot and runs six checks in a fixed order,
 * which append to the same list; none depends on what another found, so one wrong record can show
 * up in several of them. The first checks look at single records and at the links between copies,
 * batches, books and acts. The later ones look at sums: what a batch or act was entered with
 * against its copies now, and how each fund moves from year to year.
 */
#include "Reconciliation.h"

#include "AccountsIndex.h"
#include "FundMovement.h"

#include <QHash>
#include <QMap>
#include <QSet>
#include <algorithm>
#include <set>
#include <tuple>

namespace {

QString copyName(qint64 inventory)
{
    return QStringLiteral("Экземпляр инв. № %1").arg(inventory);
}

QString fundWords(Fund fund)
{
    return fund == Fund::Main ? QStringLiteral("основной фонд") : QStringLiteral("учебный фонд");
}

// A КСУ record number identifies a batch only together with its year and fund, so the three are
// named together.
QString batchName(const Batch &batch)
{
    return QStringLiteral("Партия — запись КСУ № %1 за %2 г. (%3, %4)")
        .arg(batch.record)
        .arg(batch.date.year())
        .arg(fundWords(batch.fund), RegisterDate(batch.date));
}

QString totalsText(const CopyTotals &totals)
{
    return QStringLiteral("на балансе %1 экз. на %2 руб., не на балансе %3 экз. на %4 руб.")
        .arg(totals.copiesOnBalance)
        .arg(MoneyReaderText(totals.sumOnBalance))
        .arg(totals.copiesOffBalance)
        .arg(MoneyReaderText(totals.sumOffBalance));
}

// One pass does both checks: inventory numbers are counted, and barcodes are remembered with the
// first copy that carried them.
void checkUnique(const AccountsSnapshot &snapshot, QStringList &findings)
{
    QHash<qint64, int> inventories;
    QHash<QString, qint64> barcodes;
    for (const Copy &copy : snapshot.copies) {
        // Testing for exactly 2 gives one line per number however often it repeats: four copies
        // numbered 110 are reported once, at the second.
        if (++inventories[copy.inventory] == 2)
            findings.append(
                QStringLiteral("Инвентарный номер %1 дан нескольким экземплярам.").arg(copy.inventory));
        // Copies without a barcode all hold the empty string, which does not make them duplicates
        // of each other.
        if (copy.barcode.isEmpty())
            continue;
        const auto at = barcodes.constFind(copy.barcode);
        if (at == barcodes.cend())
            barcodes.insert(copy.barcode, copy.inventory);
        else if (*at != copy.inventory)
            findings.append(QStringLiteral("Штрихкод %1 у двух экземпляров: инв. № %2 и инв. № %3.")
                                .arg(copy.barcode)
                                .arg(*at)
                                .arg(copy.inventory));
    }
}

// The batch and the book are looked up separately, so one copy can give two lines. The funds are
// compared only when the batch is known.
void checkCopies(const AccountsIndex &index, QStringList &findings)
{
    for (const Copy &copy : index.Snapshot().copies) {
        const Batch *batch = index.BatchOf(copy.batch);
        if (!batch)
            findings.append(copyName(copy.inventory) + QStringLiteral(" не записан ни в одну партию."));
        else if (batch->fund != copy.fund)
            findings.append(copyName(copy.inventory) +
                            QStringLiteral(" числится в фонде «%1», а его партия — в фонде «%2».")
                                .arg(FundName(copy.fund), FundName(batch->fund)));
        if (!index.Book(copy.book))
            findings.append(
                copyName(copy.inventory) +
                QStringLiteral(" относится к книге Key %1, которой нет в каталоге.").arg(copy.book));
    }
}

// The link between a copy and its act is held twice, in the act's list and in the copy's mark. The
// first loop turns the lists round into acts per copy; the last one goes over the copies and
// compares each mark with that.
void checkActs(const AccountsIndex &index, QStringList &findings)
{
    const AccountsSnapshot &snapshot = index.Snapshot();
    QHash<qint64, std::vector<qint64>> actsOfCopy;
    QHash<qint64, int> numbers;
    for (const Act &act : snapshot.acts) {
        if (++numbers[act.number] == 2)
            findings.append(QStringLiteral("Номер акта %1 дан нескольким актам.").arg(act.number));
        for (const qint64 inventory : act.copies) {
            actsOfCopy[inventory].push_back(act.number);
            if (!index.CopyOf(inventory))
                findings.append(QStringLiteral("Акт № %1 списывает инв. № %2, такого экземпляра нет.")
                                    .arg(act.number)
                                    .arg(inventory));
        }
    }
    // This goes by the lists alone, so an inventory number with no copy behind it is reported here
    // too. QHash keeps no order, so these lines come in no fixed order either.
    for (auto it = actsOfCopy.cbegin(); it != actsOfCopy.cend(); ++it) {
        if (it.value().size() < 2)
            continue;
        QStringList acts;
        for (const qint64 number : it.value())
            acts.append(QStringLiteral("№ %1").arg(number));
        findings.append(copyName(it.key()) + QStringLiteral(" списан несколькими актами: ") +
                        acts.join(QStringLiteral(", ")) + u'.');
    }
    for (const Copy &copy : snapshot.copies) {
        const auto listed = actsOfCopy.constFind(copy.inventory);
        // The tests stop at the first that fails: the act exists, its list names the copy, its
        // date is not before the copy came in. A copy received and written off on the same day
        // passes, and one without a valid date of receipt is not tested for dates.
        if (copy.act) {
            const Act *act = index.ActOf(*copy.act);
            if (!act)
                findings.append(
                    copyName(copy.inventory) +
                    QStringLiteral(" отмечен списанным по акту № %1, такого акта нет.").arg(*copy.act));
            else if (listed == actsOfCopy.cend() ||
                     std::find(listed->begin(), listed->end(), *copy.act) == listed->end())
                findings.append(copyName(copy.inventory) +
                                QStringLiteral(" отмечен списанным по акту № %1, но в списке акта его нет.")
                                    .arg(*copy.act));
            else if (const QDate in = index.Received(copy); in.isValid() && act->date < in)
                findings.append(copyName(copy.inventory) +
                                QStringLiteral(" списан %1, раньше, чем поступил (%2).")
                                    .arg(RegisterDate(act->date), RegisterDate(in)));
        } else if (listed != actsOfCopy.cend()) {
            // An entry in actsOfCopy is made only by adding an act number to it, so front() has
            // something to return. If several acts list the copy, the loop above has named them
            // all.
            findings.append(
                copyName(copy.inventory) +
                QStringLiteral(" есть в списке акта № %1, но не отмечен списанным.").arg(listed->front()));
        }
    }
}

// A replacement stands for a copy written off as lost, once, by a copy that is there.
void checkReplacements(const AccountsIndex &index, QStringList &findings)
{
    QSet<qint64> replaced;
    for (const Replacement &replacement : index.Snapshot().replacements) {
        const Copy *lost = index.CopyOf(replacement.lost);
        // A null `act` covers several cases at once: no such copy, a copy not written off, and a
        // copy marked with an unknown act. They get the same finding as a copy written off for
        // another reason.
        const Act *act = lost && lost->act ? index.ActOf(*lost->act) : nullptr;
        if (!act || act->reason != WriteOffReason::Lost)
            findings.append(
                copyName(replacement.lost) +
                QStringLiteral(" записан заменённым (взамен принят инв. № %1), но не списан как утраченный.")
                    .arg(replacement.received));
        if (!index.CopyOf(replacement.received))
            findings.append(QStringLiteral("Взамен инв. № %1 записан инв. № %2, такого экземпляра нет.")
                                .arg(replacement.lost)
                                .arg(replacement.received));
        // Tested before the insert, so the first replacement of a copy passes and each further one
        // adds a line: three replacements of one copy give two lines.
        if (replaced.contains(replacement.lost))
            findings.append(copyName(replacement.lost) + QStringLiteral(" заменён несколько раз."));
        replaced.insert(replacement.lost);
    }
}

// Each batch and act against its copies as they are now: a price or balance changed after the
// entry, or a copy added or taken away, shows here.
void checkRecordedTotals(const AccountsIndex &index, QStringList &findings)
{
    const AccountsSnapshot &snapshot = index.Snapshot();
    QHash<qint64, CopyTotals> ofBatch;
    // Summing by batch id in one pass saves a search through all copies for each batch.
    for (const Copy &copy : snapshot.copies)
        ofBatch[copy.batch].Add(copy.price, copy.onBalance);
    // Record numbers may repeat across years and funds, so the key holds all three: № 3 of 2027 in
    // the main fund and № 3 of 2027 in the textbook fund do not clash.
    std::set<std::tuple<int, Fund, int>> records;
    for (const Batch &batch : snapshot.batches) {
        if (!records.insert({batch.date.year(), batch.fund, batch.record}).second)
            findings.append(batchName(batch) +
                            QStringLiteral(": этот номер записи КСУ дан нескольким партиям."));
        // A batch that no copy names gets empty totals from value(), so it differs from any entry
        // that was not empty itself.
        const CopyTotals now = ofBatch.value(batch.id);
        if (now != batch.recorded)
            findings.append(batchName(batch) + QStringLiteral(" записана как ") + totalsText(batch.recorded) +
                            QStringLiteral(", а её экземпляры теперь: ") + totalsText(now));
    }
    for (const Act &act : snapshot.acts) {
        // The act's own list decides which copies count, not the marks on the copies. A listed
        // number without a copy adds nothing, so the act then falls short of its entry by that
        // copy.
        CopyTotals now;
        for (const qint64 inventory : act.copies)
            if (const Copy *copy = index.CopyOf(inventory))
                now.Add(copy->price, copy->onBalance);
        if (now != act.recorded)
            findings.append(
                QStringLiteral("Акт № %1 от %2 записан как ").arg(act.number).arg(RegisterDate(act.date)) +
                totalsText(act.recorded) + QStringLiteral(", а его экземпляры теперь: ") + totalsText(now));
    }
}

// Part 3 of every year and fund: the start and end come from the copies, parts 1 and 2 from the
// batches and acts as they were entered.
void checkYears(const AccountsIndex &index, QStringList &findings)
{
    const AccountsSnapshot &snapshot = index.Snapshot();
    // Sorted maps, because the range of years below is read from their first and last keys. The
    // inner array is indexed by the numeric value of Fund, which must therefore be 0 or 1.
    QMap<int, std::array<CopyTotals, 2>> received, writtenOff; // by year, then fund
    for (const Batch &batch : snapshot.batches)
        received[batch.date.year()][size_t(batch.fund)] += batch.recorded;
    for (const Act &act : snapshot.acts) {
        // An act's entry is split over the funds of its copies as they are now.
        CopyTotals ofFund[2];
        for (const qint64 inventory : act.copies)
            if (const Copy *copy = index.CopyOf(inventory))
                ofFund[size_t(copy->fund)].Add(copy->price, copy->onBalance);
        // An act records one total for all its copies. When they belong to one fund, that recorded
        // total is used, so a price changed since then shows as a difference. With copies in both
        // funds, say 2 and 1, it cannot be divided, and each fund gets the present sums of its own
        // copies.
        const bool oneFund = ofFund[0].Copies() == 0 || ofFund[1].Copies() == 0;
        const size_t fund = ofFund[0].Copies() > 0 ? 0 : 1;
        if (oneFund)
            writtenOff[act.date.year()][fund] += act.recorded;
        else
            for (size_t f = 0; f < 2; ++f)
                writtenOff[act.date.year()][f] += ofFund[f];
    }
    // firstKey() and lastKey() need a map that is not empty, and without batches there is no first
    // year to start from.
    if (received.isEmpty())
        return;
    const int first = received.firstKey();
    // Batches in 2020 and 2023 and an act in 2025 give the years 2020 to 2025. Years without
    // entries are checked as well, because value() returns zero totals for them and their end must
    // equal their start.
    const int last = std::max(received.lastKey(), writtenOff.isEmpty() ? first : writtenOff.lastKey());
    for (const Fund fund : {Fund::Main, Fund::Textbooks}) {
        for (int year = first; year <= last; ++year) {
            const FundMovement movement =
                MovementOfYear(index, year, [fund](const Copy &copy) { return copy.fund == fund; });
            // With 10 copies at the start, 5 received and 2 written off, 13 are expected; a
            // computed end of 12 gives a finding. The sums on and off the balance are compared in
            // the same way.
            const CopyTotals expected =
                movement.start + received.value(year)[size_t(fund)] - writtenOff.value(year)[size_t(fund)];
            if (expected == movement.end)
                continue;
            findings.append(
                QStringLiteral("%1 г., %2: на конец года состоит %3, а начало года, поступления и "
                               "выбытие по записям КСУ дают %4")
                    .arg(year)
                    .arg(fundWords(fund), totalsText(movement.end), totalsText(expected)));
        }
    }
}

} // namespace

QStringList ReconcileAccounts(const AccountsSnapshot &snapshot)
{
    const AccountsIndex index(snapshot);
    QStringList findings;
    checkUnique(snapshot, findings);
    checkCopies(index, findings);
    checkActs(index, findings);
    checkReplacements(index, findings);
    checkRecordedTotals(index, findings);
    checkYears(index, findings);
    return findings;
}

/*
 * Builds the book in two passes: copies of the fund within the range are gathered and sorted by
 * inventory number, then each is turned into a line with its batch, book and act looked up through
 * an index of the snapshot.
 */
#include "InventoryBook.h"

#include "AccountsIndex.h"

#include <algorithm>

std::vector<InventoryLine> BuildInventoryBook(const AccountsSnapshot &snapshot, Fund fund,
                                              InventoryRange range)
{
    const AccountsIndex index(snapshot);
    // These pointers lead into the snapshot's own vector, so it must stay unchanged until the
    // lines are built.
    std::vector<const Copy *> copies;
    copies.reserve(snapshot.copies.size());
    for (const Copy &copy : snapshot.copies)
        if (copy.fund == fund && (range.from == 0 || copy.inventory >= range.from) &&
            (range.to == 0 || copy.inventory <= range.to))
            copies.push_back(&copy);
    std::sort(copies.begin(), copies.end(),
              [](const Copy *a, const Copy *b) { return a->inventory < b->inventory; });

    std::vector<InventoryLine> lines;
    lines.reserve(copies.size());
    const Copy *above = nullptr;
    for (const Copy *copy : copies) {
        InventoryLine line;
        // A copy with no batch found still gets its line, with an invalid date and record 0.
        const Batch *batch = index.BatchOf(copy->batch);
        if (batch) {
            line.date = batch->date;
            line.ksuRecord = batch->record;
        }
        line.inventory = copy->inventory;
        line.checked = copy->checked;
        if (const RegisterBook *book = index.Book(copy->book)) {
            line.authorAndTitle = AuthorAndTitle(*book);
            line.year = book->year;
        }
        line.price = copy->price;
        if (copy->act) {
            const Act *act = index.ActOf(*copy->act);
            line.writeOff = QStringLiteral("акт № %1").arg(*copy->act);
            if (act)
                line.writeOff += QStringLiteral(" от ") + RegisterDate(act->date);
        }
        line.note = copy->note;
        // The comparison is with the line just before, so the first line of a range is never
        // marked, even when the copy preceding the range has the same title.
        line.sameTitleAsAbove = above && above->book == copy->book && above->batch == copy->batch;
        lines.push_back(std::move(line));
        above = copy;
    }
    return lines;
}

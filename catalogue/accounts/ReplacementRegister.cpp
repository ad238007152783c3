/*
 * Lists the replacements of lost copies for a year or for all years. Each is resolved through an
 * index of the snapshot, and one that names an unknown copy or book still gives a line, with the
 * inventory number and empty fields.
 */
#include "ReplacementRegister.h"

#include "AccountsIndex.h"

#include <algorithm>

namespace {

ReplacedCopy describe(const AccountsIndex &index, qint64 inventory)
{
    ReplacedCopy described;
    described.inventory = inventory;
    if (const Copy *copy = index.CopyOf(inventory)) {
        described.price = copy->price;
        if (const RegisterBook *book = index.Book(copy->book)) {
            described.authorAndTitle = AuthorAndTitle(*book);
            described.year = book->year;
        }
    }
    return described;
}

} // namespace

std::vector<ReplacementLine> BuildReplacementRegister(const AccountsSnapshot &snapshot, int year)
{
    const AccountsIndex index(snapshot);
    std::vector<ReplacementLine> lines;
    for (const Replacement &replacement : snapshot.replacements) {
        const Copy *received = index.CopyOf(replacement.received);
        const QDate date = received ? index.Received(*received) : QDate();
        // An unknown received copy leaves the date invalid, whose year() is 0, so the line appears
        // only when all years are asked for.
        if (year != 0 && date.year() != year)
            continue;
        lines.push_back({date, replacement.reader, describe(index, replacement.lost),
                         describe(index, replacement.received)});
    }
    // Replacements of the same date keep their order in the snapshot.
    std::stable_sort(lines.begin(), lines.end(),
                     [](const ReplacementLine &a, const ReplacementLine &b) { return a.date < b.date; });
    return lines;
}

/*
 * Joins an act with its copies and their books into numbered lines and a total. The total is
 * summed afresh from the copies' prices, not taken from the act's `recorded` figures.
 */
#include "ActRegister.h"

#include "AccountsIndex.h"
#include "platform/failure/Exception.h"

#include <algorithm>

ActRegister BuildActRegister(const AccountsSnapshot &snapshot, qint64 number)
{
    const AccountsIndex index(snapshot);
    const Act *act = index.ActOf(number);
    if (!act)
        throw Exception(
            QStringLiteral("Акта № %1 нет: актов выбытия с таким номером не составлялось.").arg(number));
    ActRegister printed;
    printed.number = act->number;
    printed.date = act->date;
    printed.reason = act->reason;
    printed.note = act->note;
    // Sorts a copy of the list, leaving the act in the snapshot in its own order.
    std::vector<qint64> inventories = act->copies;
    std::sort(inventories.begin(), inventories.end());
    for (const qint64 inventory : inventories) {
        ActListLine line;
        line.position = int(printed.lines.size()) + 1;
        line.inventory = inventory;
        // A number without a copy still gets its line, so positions and line count match the act,
        // but it adds nothing to the total. A missing book leaves only author, title and year
        // blank.
        if (const Copy *copy = index.CopyOf(inventory)) {
            line.price = copy->price;
            printed.total.Add(copy->price, copy->onBalance);
            if (const RegisterBook *book = index.Book(copy->book)) {
                line.authorAndTitle = AuthorAndTitle(*book);
                line.year = book->year;
            }
        }
        printed.lines.push_back(std::move(line));
    }
    printed.totalInWords = MoneyInWords(printed.total.Sum());
    return printed;
}

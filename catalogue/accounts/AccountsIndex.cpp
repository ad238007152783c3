/*
 * Hashes each list of the snapshot by its key and follows a copy's batch and act to their dates.
 * The hashes hold pointers into the snapshot's vectors, so those must not grow or be reordered
 * while the index is in use.
 */
#include "AccountsIndex.h"

namespace {

template <typename Item, typename KeyOf>
void indexFirst(QHash<qint64, const Item *> &index, const std::vector<Item> &items, KeyOf keyOf)
{
    index.reserve(qsizetype(items.size()));
    for (const Item &item : items) {
        const qint64 key = keyOf(item);
        // QHash::insert would replace an earlier entry, so the check is what lets the first
        // duplicate win.
        if (!index.contains(key))
            index.insert(key, &item);
    }
}

} // namespace

AccountsIndex::AccountsIndex(const AccountsSnapshot &snapshot) : snapshot_(snapshot)
{
    indexFirst(books_, snapshot.books, [](const RegisterBook &book) { return book.key; });
    indexFirst(batches_, snapshot.batches, [](const Batch &batch) { return batch.id; });
    indexFirst(copies_, snapshot.copies, [](const Copy &copy) { return copy.inventory; });
    indexFirst(acts_, snapshot.acts, [](const Act &act) { return act.number; });
}

QDate AccountsIndex::Received(const Copy &copy) const
{
    const Batch *batch = BatchOf(copy.batch);
    return batch ? batch->date : QDate();
}

QDate AccountsIndex::WrittenOff(const Copy &copy) const
{
    if (!copy.act)
        return {};
    const Act *act = ActOf(*copy.act);
    return act ? act->date : QDate();
}

#include "SnapshotOrder.h"

#include "TextOrder.h"

#include <algorithm>
#include <functional>

namespace {

// Calls `settle` for every run of equal prefixes that the prefixes alone do not order.
template <class Iterator, class Settle>
void settleRuns(Iterator begin, Iterator end, int skip, const Settle &settle)
{
    for (auto run = begin; run != end;) {
        bool settled = true;
        auto last = run;
        for (; last != end && last->prefix == run->prefix; ++last)
            settled = settled && last->prefix.settled;
        if (!settled && last - run > 1)
            settle(run, last, skip);
        run = last;
    }
}

} // namespace

namespace SnapshotOrder {

std::vector<int> DeliveryOrder(const RecordStore &store)
{
    std::vector<int> live;
    live.reserve(size_t(store.SlotCount()));
    for (int slot = 0; slot < store.SlotCount(); ++slot)
        if (!store.IsDeleted(slot))
            live.push_back(slot);
    return live;
}

std::vector<int> SortedBy(const RecordStore &store, int field)
{
    // Sort by a packed prefix of each text, computed in one pass over the store in its own
    // order (the arena is read front to back), then settle the runs of equal prefixes that the
    // prefix cannot decide by the full comparison. Ties keep the order in which the database
    // delivered the records.
    struct Entry {
        TextOrder::SortPrefix prefix;
        int slot;
    };
    std::vector<Entry> entries;
    entries.reserve(size_t(store.SlotCount()));
    for (int slot = 0; slot < store.SlotCount(); ++slot) {
        if (store.IsDeleted(slot))
            continue;
        const auto v = store.Value(slot, field);
        TextOrder::SortPrefix prefix;
        if (v)
            prefix = TextOrder::Prefix(*v);
        else
            prefix.settled = true;
        entries.push_back({prefix, slot});
    }
    std::sort(entries.begin(), entries.end(), [](const Entry &a, const Entry &b) {
        return a.prefix == b.prefix ? a.slot < b.slot : a.prefix < b.prefix;
    });
    auto fullLess = [&](const Entry &a, const Entry &b) {
        const auto va = store.Value(a.slot, field), vb = store.Value(b.slot, field);
        return TextOrder::Compare(va.value_or(QByteArrayView()), vb.value_or(QByteArrayView())) < 0;
    };
    // A run of texts that share their first characters (titles of one series) is ordered by the
    // prefixes of the characters that follow, 16 at a time, before the full comparison is left
    // to settle what remains.
    std::function<void(std::vector<Entry>::iterator, std::vector<Entry>::iterator, int)> settleRun =
        [&](auto run, auto end, int skip) {
            const bool refinable =
                skip < 64 && std::all_of(run, end, [](const Entry &e) { return e.prefix.continues; });
            if (!refinable) {
                std::stable_sort(run, end, fullLess);
                return;
            }
            for (auto e = run; e != end; ++e)
                e->prefix = TextOrder::Prefix(*store.Value(e->slot, field), skip + 16);
            std::sort(run, end, [](const Entry &a, const Entry &b) {
                return a.prefix == b.prefix ? a.slot < b.slot : a.prefix < b.prefix;
            });
            settleRuns(run, end, skip + 16, settleRun);
        };
    settleRuns(entries.begin(), entries.end(), 0, settleRun);
    std::vector<int> result;
    result.reserve(entries.size());
    for (const Entry &e : entries)
        result.push_back(e.slot);
    return result;
}

void PlaceMoved(const RecordStore &store, int field, std::vector<int> &ordered, std::vector<int> moved)
{
    std::sort(moved.begin(), moved.end());
    moved.erase(std::unique(moved.begin(), moved.end()), moved.end());
    moved.erase(std::remove_if(moved.begin(), moved.end(), [&](int slot) { return store.IsDeleted(slot); }),
                moved.end());
    if (moved.empty())
        return;

    std::vector<bool> isMoved(size_t(store.SlotCount()), false);
    for (int slot : moved)
        isMoved[size_t(slot)] = true;
    ordered.erase(
        std::remove_if(ordered.begin(), ordered.end(), [&](int slot) { return isMoved[size_t(slot)]; }),
        ordered.end());

    // The order SortedBy gives: by value, equal values in the order of delivery (slot order).
    auto less = [&](int a, int b) {
        if (field >= 0) {
            const auto va = store.Value(a, field), vb = store.Value(b, field);
            const int c = TextOrder::Compare(va.value_or(QByteArrayView()), vb.value_or(QByteArrayView()));
            if (c != 0)
                return c < 0;
        }
        return a < b;
    };
    std::sort(moved.begin(), moved.end(), less);
    std::vector<size_t> places;
    places.reserve(moved.size());
    for (int slot : moved)
        places.push_back(
            size_t(std::lower_bound(ordered.begin(), ordered.end(), slot, less) - ordered.begin()));

    std::vector<int> merged;
    merged.reserve(ordered.size() + moved.size());
    size_t next = 0;
    for (size_t i = 0; i <= ordered.size(); ++i) {
        for (; next < moved.size() && places[next] == i; ++next)
            merged.push_back(moved[next]);
        if (i < ordered.size())
            merged.push_back(ordered[i]);
    }
    ordered = std::move(merged);
}

} // namespace SnapshotOrder

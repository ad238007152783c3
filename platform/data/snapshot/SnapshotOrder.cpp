#include "SnapshotOrder.h"

#include "TextOrder.h"

#include <algorithm>
#include <cstdint>
#include <functional>

namespace {

// A record in the sort: the packed prefix of its text, and that of the 16 characters after it,
// read ahead in the pass over the store for a text that goes on. Once sorted, the entries stand
// in an order unrelated to the store's, and reading a million texts back from the arena in that
// order (titles are mostly longer than 16 characters) costs a cache miss or two each, several
// times what sorting them costs. Kept flat and small, since the sort moves it about.
struct Entry {
    std::uint64_t high = 0, low = 0;
    std::uint64_t nextHigh = 0, nextLow = 0;
    int slot = 0;
    bool settled = false;
    bool continues = false;
    bool nextSettled = false;
    bool nextContinues = false;

    void SetPrefix(const TextOrder::SortPrefix &prefix)
    {
        high = prefix.high;
        low = prefix.low;
        settled = prefix.settled;
        continues = prefix.continues;
    }
    bool SamePrefix(const Entry &o) const { return high == o.high && low == o.low; }
    // By prefix, equal prefixes in the order of delivery.
    bool operator<(const Entry &o) const
    {
        if (high != o.high)
            return high < o.high;
        return low != o.low ? low < o.low : slot < o.slot;
    }
    // The same, and texts with the same prefix that go on by the prefix of what follows. The
    // others come first: their next prefix is empty, while a character's byte is never zero.
    // Texts that the full comparison finds equal agree in both prefixes, so they stay in the
    // order of delivery.
    static bool ByBothPrefixes(const Entry &a, const Entry &b)
    {
        if (a.high != b.high)
            return a.high < b.high;
        if (a.low != b.low)
            return a.low < b.low;
        if (a.nextHigh != b.nextHigh)
            return a.nextHigh < b.nextHigh;
        if (a.nextLow != b.nextLow)
            return a.nextLow < b.nextLow;
        return a.slot < b.slot;
    }
};

// Calls `settle` for every run of equal prefixes that the prefixes alone do not order.
template <class Iterator, class Settle>
void settleRuns(Iterator begin, Iterator end, int skip, const Settle &settle)
{
    for (auto run = begin; run != end;) {
        bool settled = true;
        auto last = run;
        for (; last != end && last->SamePrefix(*run); ++last)
            settled = settled && last->settled;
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
    std::vector<Entry> entries;
    entries.reserve(size_t(store.SlotCount()));
    for (int slot = 0; slot < store.SlotCount(); ++slot) {
        if (store.IsDeleted(slot))
            continue;
        Entry entry;
        entry.slot = slot;
        if (const auto v = store.Value(slot, field)) {
            TextOrder::SortPrefix first, next;
            TextOrder::Prefixes(*v, first, next);
            entry.SetPrefix(first);
            entry.nextHigh = next.high;
            entry.nextLow = next.low;
            entry.nextSettled = next.settled;
            entry.nextContinues = next.continues;
        } else {
            entry.settled = true;
        }
        entries.push_back(entry);
    }
    // A lambda rather than the function's address, so that the comparison is inlined.
    std::sort(entries.begin(), entries.end(),
              [](const Entry &a, const Entry &b) { return Entry::ByBothPrefixes(a, b); });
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
                skip < 64 && std::all_of(run, end, [](const Entry &e) { return e.continues; });
            if (!refinable) {
                std::stable_sort(run, end, fullLess);
                return;
            }
            // The first sort ordered such a run by the prefixes read ahead already.
            if (skip == 0) {
                for (auto e = run; e != end; ++e) {
                    TextOrder::SortPrefix next;
                    next.high = e->nextHigh;
                    next.low = e->nextLow;
                    next.settled = e->nextSettled;
                    next.continues = e->nextContinues;
                    e->SetPrefix(next);
                }
            } else {
                for (auto e = run; e != end; ++e)
                    e->SetPrefix(TextOrder::Prefix(*store.Value(e->slot, field), skip + 16));
                std::sort(run, end);
            }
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

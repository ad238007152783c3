#include "SnapshotFilter.h"

namespace SnapshotFilter {

std::vector<int> Passing(const RecordStore &store, const std::vector<int> &ordered,
                         const FilterExpression &filter)
{
    if (filter.AcceptsAll())
        return ordered;
    // Test the records in the store's own order, which reads the arena front to back, then
    // take the passing ones in the order in force.
    std::vector<bool> passes(size_t(store.SlotCount()), false);
    for (int slot = 0; slot < store.SlotCount(); ++slot) {
        if (!store.IsDeleted(slot))
            passes[size_t(slot)] = filter.Accepts([&](int column) { return store.Value(slot, column); });
    }
    std::vector<int> result;
    for (int slot : ordered)
        if (passes[size_t(slot)])
            result.push_back(slot);
    return result;
}

} // namespace SnapshotFilter

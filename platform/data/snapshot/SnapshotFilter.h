#pragma once
// Narrowing an ordered snapshot to the records that pass a filter expression.

#include "FilterExpression.h"
#include "RecordStore.h"

#include <vector>

namespace SnapshotFilter {

// Those of `ordered` (slots of `store`) that `filter` accepts, in the same order.
std::vector<int> Passing(const RecordStore &store, const std::vector<int> &ordered,
                         const FilterExpression &filter);

} // namespace SnapshotFilter

#pragma once
// Ordering the records of a snapshot: ascending by one text column under the catalogue's text
// rule (TextOrder), records with equal values in the order the database delivered them.

#include "RecordStore.h"

#include <vector>

namespace SnapshotOrder {

// The slots of every record not deleted, in the order the database delivered them.
std::vector<int> DeliveryOrder(const RecordStore &store);

// The slots of every record not deleted, ascending by the values of `field`.
std::vector<int> SortedBy(const RecordStore &store, int field);

// Puts records back in their places in `ordered` (the result of SortedBy(store, field), or of
// DeliveryOrder when `field` is -1): `moved` holds those stored since, new or with a changed
// value, which may stand anywhere in `ordered` or not be in it at all. Afterwards `ordered` is
// what sorting afresh would give, at the cost of a pass over it and a binary search for each
// moved record, not of a sort.
void PlaceMoved(const RecordStore &store, int field, std::vector<int> &ordered, std::vector<int> moved);

} // namespace SnapshotOrder

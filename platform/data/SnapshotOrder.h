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

} // namespace SnapshotOrder

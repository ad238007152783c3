#pragma once
// Ranges of keys (or rowids) that cut a table into parts of equal width, for reading a large
// table on several connections, each a range of its own into a store part of its own.

#include <cstdint>
#include <vector>

struct KeyRange {
    std::int64_t first;
    std::int64_t last; // inclusive
};

// The keys from `first` to `last` cut into at most `count` ranges of equal width; a range that
// would hold no key is left out, except the last.
std::vector<KeyRange> CutKeyRanges(std::int64_t first, std::int64_t last, int count);

#include "KeyRanges.h"

std::vector<KeyRange> CutKeyRanges(std::int64_t first, std::int64_t last, int count)
{
    // The width is counted without overflow even from the smallest key to the largest.
    const auto width = static_cast<unsigned __int128>(std::uint64_t(last) - std::uint64_t(first)) + 1;
    std::vector<KeyRange> ranges;
    for (int i = 0; i < count; ++i) {
        const auto from = std::uint64_t(first) + std::uint64_t(width * unsigned(i) / unsigned(count));
        const auto to = std::uint64_t(first) + std::uint64_t(width * unsigned(i + 1) / unsigned(count)) - 1;
        if (to >= from || i == count - 1)
            ranges.push_back({std::int64_t(from), std::int64_t(to)});
    }
    return ranges;
}

#include "KeyRanges.h"

std::vector<KeyRange> CutKeyRanges(std::int64_t first, std::int64_t last, int count)
{
    // The width is counted without overflow even from the smallest key to the largest, and a
    // range's bounds are offsets from `first` until they become keys: compared as keys, a range
    // that starts below zero would seem to end before it starts.
    const auto width = static_cast<unsigned __int128>(std::uint64_t(last) - std::uint64_t(first)) + 1;
    std::vector<KeyRange> ranges;
    for (int i = 0; i < count; ++i) {
        const auto from = std::uint64_t(width * unsigned(i) / unsigned(count));
        const auto end = std::uint64_t(width * unsigned(i + 1) / unsigned(count));
        if (end > from || i == count - 1)
            ranges.push_back(
                {std::int64_t(std::uint64_t(first) + from), std::int64_t(std::uint64_t(first) + end - 1)});
    }
    return ranges;
}

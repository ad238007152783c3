// Keeping cells as they arrive, and handing them out in worksheet order.

#include "CellStore.h"

#include <algorithm>

void CellStore::Put(CellPosition cell, const QString &text)
{
    if (!entries_.empty() && !(entries_.back().cell < cell))
        inOrder_ = false;
    entries_.push_back(Entry{cell, texts_.size()});
    const QByteArray utf8 = text.toUtf8();
    texts_.append(utf8.constData(), static_cast<std::size_t>(utf8.size()) + 1); // with its NUL
}

void CellStore::ForEachCell(const std::function<void(CellPosition, const char *)> &write) const
{
    const auto writeIfNotEmpty = [&](const Entry &entry) {
        const char *text = texts_.data() + entry.textOffset;
        if (*text != '\0')
            write(entry.cell, text);
    };

    if (inOrder_) {
        std::for_each(entries_.begin(), entries_.end(), writeIfNotEmpty);
        return;
    }

    // The stable sort keeps the calls for one cell in the order they came, so the last of each
    // run of equal cells is the text that cell holds.
    std::vector<Entry> sorted = entries_;
    std::stable_sort(sorted.begin(), sorted.end(),
                     [](const Entry &a, const Entry &b) { return a.cell < b.cell; });
    for (std::size_t i = 0; i < sorted.size(); ++i) {
        const bool lastForItsCell = i + 1 == sorted.size() || sorted[i + 1].cell != sorted[i].cell;
        if (lastForItsCell)
            writeIfNotEmpty(sorted[i]);
    }
}

#pragma once
// The cells that one worksheet has received, kept compactly until the workbook is written:
// one small entry per call and every text once, as UTF-8, in a single growing buffer.

#include "CellReference.h"

#include <QString>
#include <cstddef>
#include <functional>
#include <string>
#include <vector>

class CellStore {
public:
    // Keeps the text for the cell; a later text for the same cell replaces it.
    void Put(CellPosition cell, const QString &text);

    // Calls write for every cell whose latest text is not empty, row by row and, within a row,
    // column by column, whatever order the cells arrived in. The text is NUL-terminated UTF-8.
    void ForEachCell(const std::function<void(CellPosition, const char *)> &write) const;

    bool IsEmpty() const { return entries_.empty(); }

private:
    struct Entry {
        CellPosition cell;
        std::size_t textOffset;
    };

    std::vector<Entry> entries_;
    std::string texts_;
    // True while every cell arrived after the one before it in row-major order, which is how an
    // export writes; then no sorting and no search for replaced cells is needed.
    bool inOrder_ = true;
};

#pragma once
// Cell references of the "A1" form: a column of letters from A to XFD followed by a row
// number from 1 to 1048576, the bounds of a worksheet.

#include <QStringView>
#include <cstdint>
#include <optional>

// A cell's place on a worksheet, counted from zero as libxlsxwriter counts.
struct CellPosition {
    std::uint32_t row = 0;
    std::uint16_t column = 0;

    friend bool operator==(const CellPosition &, const CellPosition &) = default;
    friend auto operator<=>(const CellPosition &, const CellPosition &) = default;
};

constexpr std::uint32_t WorksheetRowCount = 1048576;
constexpr std::uint32_t WorksheetColumnCount = 16384; // A to XFD

// The cell a reference names, or nothing for a reference that is malformed or lies outside the
// worksheet. Column letters may be of either case; the row has no leading zeros, no sign and no
// spaces around it; absolute ("$A$1") and multi-cell ("A1:B2") references are not accepted.
std::optional<CellPosition> ParseCellReference(QStringView reference);

// Reads an "A1" reference in one pass, checking the bounds of a worksheet as it goes.

#include "CellReference.h"

std::optional<CellPosition> ParseCellReference(QStringView reference)
{
    constexpr qsizetype maxColumnLetters = 3;
    constexpr qsizetype maxRowDigits = 7;

    qsizetype i = 0;
    std::uint32_t column = 0;
    while (i < reference.size() && i < maxColumnLetters + 1) {
        char16_t c = reference[i].unicode();
        if (c >= u'a' && c <= u'z')
            c -= u'a' - u'A';
        if (c < u'A' || c > u'Z')
            break;
        column = column * 26 + (c - u'A' + 1);
        ++i;
    }
    const qsizetype letters = i;
    if (letters == 0 || letters > maxColumnLetters || column > WorksheetColumnCount)
        return std::nullopt;

    const qsizetype digits = reference.size() - letters;
    if (digits == 0 || digits > maxRowDigits || reference[letters] == u'0')
        return std::nullopt;
    std::uint32_t row = 0;
    for (; i < reference.size(); ++i) {
        const char16_t c = reference[i].unicode();
        if (c < u'0' || c > u'9')
            return std::nullopt;
        row = row * 10 + (c - u'0');
    }
    if (row > WorksheetRowCount)
        return std::nullopt;
    return CellPosition{row - 1, static_cast<std::uint16_t>(column - 1)};
}

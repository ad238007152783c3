#include "ColumnWidth.h"

#include <algorithm>

namespace {

// Room the cell and title texts leave to the lines and the text's inset.
constexpr int kMargin = 4;

} // namespace

int DefaultColumnWidth(int displayWidth, const QString &title, const QFontMetrics &cellFont,
                       const QFontMetrics &titleFont)
{
    // The rule allows for a font overhang, the extra width that synthesised bold or italic faces
    // add on some platforms; Qt's font metrics report advances that already include it, so the
    // overhang counts as 0 here.
    const int digit = cellFont.horizontalAdvance(QLatin1Char('0'));
    const int byContent = std::max(0, displayWidth) * digit + kMargin;
    const int byTitle = titleFont.horizontalAdvance(title) + kMargin;
    return std::max(byContent, byTitle);
}

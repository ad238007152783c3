#pragma once
// The width in pixels that a grid column takes from its field's display width in characters,
// until the program or the user sets another.

#include <QFontMetrics>
#include <QString>

// As many digits "0" of the cell font as the display width, plus 4 pixels, but never narrower
// than the title in the title font plus 4. A negative display width counts as none.
int DefaultColumnWidth(int displayWidth, const QString &title, const QFontMetrics &cellFont,
                       const QFontMetrics &titleFont);

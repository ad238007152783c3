/*
 * Builds a font from a pixel size and a weight.
 */
#include "DialogFont.h"

QFont DialogFont(int pixelSize, bool bold)
{
    QFont font(QStringLiteral("MS Sans Serif"));
    font.setPixelSize(pixelSize);
    font.setBold(bold);
    return font;
}

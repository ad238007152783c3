// The proportional scaling rule, in whole numbers so that the rounding is exact.
#include "PrintScale.h"

#include <cassert>
#include <cstdint>

namespace {

// Rounds length * dpi / ppi half up. The product is taken in 64 bits: a wide window on a
// high-resolution printer overflows 32 bits (16 777 215 pixels at 2400 dpi).
int ScaleRoundingHalfUp(int length, int dpi, int ppi)
{
    const std::int64_t product = std::int64_t(length) * dpi;
    return int((2 * product + ppi) / (2 * std::int64_t(ppi)));
}

} // namespace

QSize ProportionalSize(QSize picture, int screenPixelsPerInch, PrinterResolution printer)
{
    assert(screenPixelsPerInch > 0 && printer.dotsPerInchX > 0 && printer.dotsPerInchY > 0);
    assert(picture.width() >= 0 && picture.height() >= 0);
    return QSize(ScaleRoundingHalfUp(picture.width(), printer.dotsPerInchX, screenPixelsPerInch),
                 ScaleRoundingHalfUp(picture.height(), printer.dotsPerInchY, screenPixelsPerInch));
}

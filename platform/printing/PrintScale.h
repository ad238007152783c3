#pragma once
// The proportional scaling rule of a printed window picture: one inch at the screen's logical
// resolution becomes one inch on paper, whatever the printer's resolution in either direction.

#include <QSize>

// A printer's resolution; the two directions may differ.
struct PrinterResolution {
    int dotsPerInchX = 0;
    int dotsPerInchY = 0;
};

// The size in printer dots of a picture measured in screen pixels: each side times the printer's
// dots per inch in that direction, divided by the screen's pixels per inch, the product taken in
// full before the division and the quotient rounded to the nearest dot, halves upward.
// All figures must be positive, except that an empty picture gives an empty size.
QSize ProportionalSize(QSize picture, int screenPixelsPerInch, PrinterResolution printer);

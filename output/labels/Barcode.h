#pragma once
// Barcode symbols for labels, encoded by libzint (its encoding library only) and drawn with
// QPainter from its vector output. Every bar and space is a whole number of modules and the
// module a whole number of the printer's dots, so that no bar is rounded thinner or thicker than
// its neighbours when the printer rasterises the page; quiet zones of at least ten modules
// stand on either side.

#include <QRectF>
#include <QString>
#include <vector>

class QPainter;

enum class Symbology {
    Code128, // a copy's barcode
    Ean13,   // a book's ISBN-13, its check digit included
};

// No bar of a symbol we print is narrower than this, whatever the printer.
inline constexpr double kMinimumModule = 0.25; // mm

// The narrowest module at least kMinimumModule wide that is a whole number of dots at
// `dotsPerInch`: 3 dots (0.254 mm) at 300 dpi, 2 dots (0.339 mm) at 150 dpi.
double ModuleWidth(int dotsPerInch);
// How many printer dots that module is.
int ModuleDots(int dotsPerInch);

struct BarcodeSymbol {
    std::vector<QRectF> bars; // mm, from the symbol's top left corner, quiet zones included
    double width = 0;         // mm, quiet zones included
    double height = 0;        // mm
    double module = 0;        // mm
    int modules = 0;          // the symbol's own width in modules, without quiet zones
    int quietModules = 0;     // on each side
};

// The symbol of `data` with modules of `module` mm and bars `height` mm high. Throws Exception
// naming the data when it cannot be encoded (an ISBN with a wrong check digit, a letter in an
// EAN-13).
BarcodeSymbol EncodeBarcode(Symbology symbology, const QString &data, double module, double height);

// The EAN-13 of a book's ISBN, written as ISBN-10 or ISBN-13, hyphens or none. Throws Exception
// naming the ISBN when it is none (a wrong check digit included).
BarcodeSymbol EncodeIsbn(const QString &isbn, double module, double height);

// Draws `symbol` with its top left corner at `topLeft` (device units), `unitsPerMm` device units
// to the millimetre, in black bars on whatever the background is.
void DrawBarcode(QPainter &painter, const BarcodeSymbol &symbol, QPointF topLeft, double unitsPerMm);

// "38,1 × 12,0 мм": a size for a refusal.
QString MillimetreSize(double width, double height);

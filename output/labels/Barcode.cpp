/*
 * Has libzint encode the data as vector bars, then converts these to millimetres and shifts them
 * right by the quiet zone. The module comes from the caller: ModuleWidth gives one that fits the
 * printer's dots, and encoding does not check it. A BarcodeSymbol holds its own bars, so the zint
 * symbol is already freed when DrawBarcode scales them to device units.
 */
#include "Barcode.h"

#include "catalogue/isbn/Isbn.h"
#include "platform/failure/Exception.h"

#include <QPainter>
#include <cmath>
#include <memory>
#include <zint.h>

namespace {

struct SymbolDeleter {
    void operator()(zint_symbol *symbol) const { ZBarcode_Delete(symbol); }
};

constexpr double kMmPerInch = 25.4;

// The zint symbology of ours and its quiet zone: ten modules for Code 128, and for EAN-13 the
// eleven modules its standard asks on the left, kept on both sides.
int zintSymbology(Symbology symbology)
{
    return symbology == Symbology::Code128 ? BARCODE_CODE128 : BARCODE_EANX;
}

int quietModulesOf(Symbology symbology)
{
    return symbology == Symbology::Code128 ? 10 : 11;
}

} // namespace

int ModuleDots(int dotsPerInch)
{
    const double dotsNeeded = kMinimumModule * dotsPerInch / kMmPerInch;
    // Rounds up so the module never falls below the minimum: 300 dpi needs 2.95 dots and gets 3.
    // The small subtraction keeps float noise on an exact result, such as 5 dots at 508 dpi, from
    // adding a dot.
    return std::max(1, int(std::ceil(dotsNeeded - 1e-9)));
}

double ModuleWidth(int dotsPerInch)
{
    return ModuleDots(dotsPerInch) * kMmPerInch / dotsPerInch;
}

BarcodeSymbol EncodeBarcode(Symbology symbology, const QString &data, double module, double height)
{
    std::unique_ptr<zint_symbol, SymbolDeleter> symbol(ZBarcode_Create());
    if (!symbol)
        throw Exception(QStringLiteral("Не хватило памяти для штрихкода «%1».").arg(data));
    symbol->symbology = zintSymbology(symbology);
    symbol->show_hrt = 0;
    symbol->scale = 0.5f; // one vector unit to the module
    symbol->height = 50;
    const QByteArray bytes = data.toUtf8();
    const int status = ZBarcode_Encode_and_Buffer_Vector(
        symbol.get(), reinterpret_cast<const unsigned char *>(bytes.constData()), int(bytes.size()), 0);
    // Zint's warnings rank below ZINT_ERROR and are let through.
    if (status >= ZINT_ERROR || !symbol->vector)
        throw Exception(QStringLiteral("Штрихкод «%1» не удалось построить (%2): проверьте его цифры.")
                            .arg(data, QString::fromUtf8(symbol->errtxt)));

    BarcodeSymbol result;
    result.module = module;
    result.height = height;
    result.quietModules = quietModulesOf(symbology);
    result.modules = int(std::lround(symbol->vector->width));
    // A 95-module EAN-13 takes 95 + 2 × 11 = 117 modules, 29.7 mm at a module of 0.254 mm.
    result.width = (result.modules + 2 * result.quietModules) * module;
    // The height given to zint only sets proportions; this factor stretches its drawing to the
    // height asked for.
    const double yScale = height / symbol->vector->height;
    for (const zint_vector_rect *bar = symbol->vector->rectangles; bar; bar = bar->next) {
        // Zint's vector places bars on whole modules at this scale: round away float noise.
        const double left = std::round(bar->x) + result.quietModules;
        const double width = std::round(bar->width);
        result.bars.emplace_back(left * module, bar->y * yScale, width * module, bar->height * yScale);
    }
    return result;
}

BarcodeSymbol EncodeIsbn(const QString &isbn, double module, double height)
{
    const QString digits = Isbn13(isbn);
    if (digits.isEmpty())
        throw Exception(
            QStringLiteral("«%1» — не ISBN (или в нём неверна контрольная цифра): штрихкод EAN-13 "
                           "не построен. Проверьте ISBN записи.")
                .arg(isbn));
    return EncodeBarcode(Symbology::Ean13, digits, module, height);
}

void DrawBarcode(QPainter &painter, const BarcodeSymbol &symbol, QPointF topLeft, double unitsPerMm)
{
    painter.save();
    // An outline would widen every bar beyond its whole number of modules.
    painter.setPen(Qt::NoPen);
    painter.setBrush(Qt::black);
    for (const QRectF &bar : symbol.bars)
        painter.drawRect(QRectF(topLeft + bar.topLeft() * unitsPerMm, bar.size() * unitsPerMm));
    painter.restore();
}

QString MillimetreSize(double width, double height)
{
    return QStringLiteral("%1 × %2 мм")
        .arg(QString::number(width, 'f', 1).replace(u'.', u','),
             QString::number(height, 'f', 1).replace(u'.', u','));
}

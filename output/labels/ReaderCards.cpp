/*
 * Lays readers' cards out on the cells of a label sheet and draws them into a PDF in two passes.
 * The first turns each reader into lines of text and an encoded symbol, measuring fonts on the
 * writer that will later draw them, and throws if anything does not fit. The second walks the
 * cells, opens a new page when they run out and centres each planned card in its cell. Layout
 * stays in millimetres and becomes device units only in the drawing calls. The overload taking a
 * path wraps the one taking a device and finishes the file only after drawing has succeeded.
 */
#include "ReaderCards.h"

#include "platform/failure/Exception.h"
#include "platform/files/NewFile.h"

#include <QFontMetricsF>
#include <QPainter>
#include <QPdfWriter>

namespace {

constexpr int kResolution = kSheetPdfUnitsPerInch;
constexpr double kGap = 0.5; // mm between the lines and the symbol
constexpr double kLibraryPoints = 6, kNamePoints = 9, kGroupPoints = 8, kNumberPoints = 8;

// An inch is 25.4 mm, so 25.4 gives kResolution and 12.7 gives half of it.
double units(double millimetres)
{
    return millimetres * kResolution / 25.4;
}

struct CardLine {
    QString text;
    double points = 0;
};

// What one card prints, measured on the device it will be drawn on.
class CardPlanner {
public:
    // The device is borrowed and must outlive the planner. dotsPerInch is the printer's
    // resolution, used for the bar module, and is separate from the device's own resolution used
    // for text.
    CardPlanner(QSizeF card, int dotsPerInch, QPaintDevice *device)
        : card_(card), dotsPerInch_(dotsPerInch), device_(device)
    {
    }

    double Height(double points) const
    {
        // The metrics come in the device's dots, hence the division by its vertical dots per inch;
        // widths use the horizontal figure.
        return QFontMetricsF(LabelFont(points), device_).height() * 25.4 / device_->logicalDpiY();
    }
    double Width(const QString &text, double points) const
    {
        return QFontMetricsF(LabelFont(points), device_).horizontalAdvance(text) * 25.4 /
               device_->logicalDpiX();
    }

    // The lines above the symbol and the symbol, or a refusal naming the sizes.
    std::pair<std::vector<CardLine>, BarcodeSymbol> Plan(const Reader &reader, const QString &library) const
    {
        std::vector<CardLine> lines;
        if (!library.isEmpty())
            lines.push_back({library, kLibraryPoints});
        lines.push_back({ShortName(reader), kNamePoints});
        if (!reader.group.isEmpty())
            lines.push_back({reader.group, kGroupPoints});
        const double width = card_.width() - 2 * kLabelPadding;
        // The number under the symbol is not among the lines, so its height and the gap above it
        // are counted here. The gap above the symbol comes off in barHeight.
        double textHeight = Height(kNumberPoints) + kGap;
        for (const CardLine &line : lines) {
            if (Width(line.text, line.points) > width)
                throw Exception(QStringLiteral("«%1» не помещается на билет %2: выберите лист с этикетками "
                                               "крупнее или сократите текст.")
                                    .arg(line.text, MillimetreSize(card_.width(), card_.height())));
            textHeight += Height(line.points);
        }
        // With 20 mm left inside the padding and 12 mm in textHeight, the bars get 20 - 12 - 0.5 =
        // 7.5 mm, unless kMaximumBarHeight is less.
        const double barHeight =
            std::min(kMaximumBarHeight, card_.height() - 2 * kLabelPadding - textHeight - kGap);
        const double module = ModuleWidth(dotsPerInch_);
        // barHeight may be too small or even negative here. Encoding at no less than the minimum
        // still yields a symbol whose width the refusal below can quote.
        BarcodeSymbol symbol =
            EncodeBarcode(Symbology::Code128, reader.card, module, std::max(barHeight, kMinimumBarHeight));
        // The height test uses barHeight before it was raised to the minimum; testing
        // symbol.height would hide the lack of room.
        if (symbol.width > width || barHeight < kMinimumBarHeight)
            throw Exception(QStringLiteral("Штрихкод билета «%1» (%2, модуль %3 мм при %4 точках на дюйм) с "
                                           "именем и классом не помещается на этикетку %5: выберите лист с "
                                           "этикетками крупнее.")
                                .arg(reader.card, MillimetreSize(symbol.width, kMinimumBarHeight))
                                .arg(QString::number(module, 'f', 3).replace(u'.', u','))
                                .arg(dotsPerInch_)
                                .arg(MillimetreSize(card_.width(), card_.height())));
        return {lines, symbol};
    }

private:
    QSizeF card_;
    int dotsPerInch_;
    QPaintDevice *device_;
};

void checkReaders(const std::vector<Reader> &readers)
{
    if (readers.empty())
        throw Exception(QStringLiteral("Не выбрано ни одного читателя: билеты не напечатаны."));
    // Trimming serves the test only, so a number of nothing but spaces is refused while others are
    // printed as stored.
    for (const Reader &reader : readers)
        if (reader.card.trimmed().isEmpty())
            throw Exception(QStringLiteral("У читателя %1 нет номера билета: дайте его в окне «Читатели…».")
                                .arg(FullName(reader)));
}

} // namespace

CardsWritten WriteReaderCardsPdf(QIODevice &device, const LabelSheet &sheet,
                                 const std::vector<Reader> &readers, const LabelOptions &options)
{
    const std::vector<QRectF> cells = sheet.Cells();
    checkReaders(readers);
    CheckSheetPlacement(sheet, options, qsizetype(cells.size()));
    const std::unique_ptr<QPdfWriter> pdf =
        SheetPdfWriter(device, sheet, QStringLiteral("Читательские билеты"));
    QPdfWriter &writer = *pdf;

    // Every card is planned before the first is drawn, so that a refusal leaves no half sheet.
    const CardPlanner planner(sheet.label, options.dotsPerInch, &writer);
    std::vector<std::pair<std::vector<CardLine>, BarcodeSymbol>> plans;
    for (const Reader &reader : readers)
        plans.push_back(planner.Plan(reader, options.library));

    QPainter painter;
    if (!painter.begin(&writer))
        throw Exception(QStringLiteral("Не удалось начать файл PDF с читательскими билетами."));
    painter.setPen(Qt::black);
    // Pages start at 1 because the writer's first page is open once painting begins, and
    // checkReaders has ensured there is a card for it.
    CardsWritten written{0, 1};
    // The start position counts from 1, so start 1 is cell 0. It applies to the first page only;
    // later pages begin at cell 0.
    size_t cell = size_t(options.start - 1);
    for (size_t i = 0; i < plans.size(); ++i) {
        // Testing before a card is drawn, not after, avoids a blank last page: with 24 cells and
        // start 1, card 24 fills the sheet and only card 25 opens page 2.
        if (cell == cells.size()) {
            writer.newPage();
            ++written.pages;
            cell = 0;
        }
        const QRectF card = cells[cell++].translated(options.offset);
        const auto &[lines, symbol] = plans[i];
        const double width = card.width() - 2 * kLabelPadding;
        // These are the same parts that Plan allowed for: the symbol, a gap on either side of it,
        // the number and the lines. A part added in one place must be added in the other, or cards
        // that passed the plan could overflow.
        double height = symbol.height + 2 * kGap + planner.Height(kNumberPoints);
        for (const CardLine &line : lines)
            height += planner.Height(line.points);
        double top = card.top() + (card.height() - height) / 2; // centred, as the label's texts are
        for (const CardLine &line : lines) {
            const double lineHeight = planner.Height(line.points);
            painter.setFont(LabelFont(line.points));
            painter.drawText(
                QRectF(units(card.left() + kLabelPadding), units(top), units(width), units(lineHeight)),
                Qt::AlignCenter | Qt::TextSingleLine, line.text);
            top += lineHeight;
        }
        top += kGap;
        // The snapped corner may differ from the centred point, so the number below is placed from
        // at.y() and keeps its gap to the bars.
        const QPointF at =
            OnPrinterDot(QPointF(card.left() + (card.width() - symbol.width) / 2, top), options.dotsPerInch);
        DrawBarcode(painter, symbol, at * kResolution / 25.4, kResolution / 25.4);
        top = at.y() + symbol.height + kGap;
        painter.setFont(LabelFont(kNumberPoints));
        painter.drawText(QRectF(units(card.left() + kLabelPadding), units(top), units(width),
                                units(planner.Height(kNumberPoints))),
                         Qt::AlignCenter | Qt::TextSingleLine, readers[i].card);
        ++written.cards;
    }
    if (!painter.end())
        throw Exception(QStringLiteral("Не удалось дописать файл PDF с читательскими билетами."));
    return written;
}

CardsWritten WriteReaderCardsPdf(const QString &path, const LabelSheet &sheet,
                                 const std::vector<Reader> &readers, const LabelOptions &options)
{
    NewDocument file(path, FileAccess::OwnerOnly);
    const CardsWritten written = WriteReaderCardsPdf(file.Device(), sheet, readers, options);
    file.Finish();
    return written;
}

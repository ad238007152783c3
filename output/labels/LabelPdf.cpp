/*
 * Places planned labels on the cells of a sheet and draws them, as a PDF or as a picture of one
 * page. LayOutLabels plans every item and yields the pages; WriteLabelsPdf and LabelPagePicture
 * both pass such pages to DrawLabelPage, so the two share one drawing path. Positions stay in
 * millimetres until they are drawn, when they are scaled to 1200 units to the inch. The
 * calibration sheet uses the same page writer and offset but plans no labels. The overloads taking
 * a path write through a NewDocument and call its Finish only once the drawing has succeeded.
 */
#include "LabelPdf.h"

#include "platform/failure/Exception.h"
#include "platform/files/NewFile.h"

#include <QBuffer>
#include <QImage>
#include <QPageSize>
#include <QPainter>
#include <QPdfWriter>
#include <cmath>
#include <memory>

namespace {

constexpr int kResolution = kSheetPdfUnitsPerInch;

// One inch, 25.4 mm, becomes 1200 units.
double units(double millimetres)
{
    return millimetres * kResolution / 25.4;
}

QPointF units(QPointF millimetres)
{
    return millimetres * kResolution / 25.4;
}

void drawText(QPainter &painter, const LabelText &text, QPointF corner, double unitsPerMm)
{
    // The box is relative to the label's corner, so the two are added in millimetres before
    // scaling.
    painter.setFont(LabelFont(text.points));
    painter.drawText(QRectF((corner + text.box.topLeft()) * unitsPerMm, text.box.size() * unitsPerMm),
                     Qt::AlignCenter | Qt::TextSingleLine, text.text);
}

} // namespace

QPointF OnPrinterDot(QPointF millimetres, int dotsPerInch)
{
    // At 300 dpi a dot is about 0.0847 mm, so 10 mm, or 118.11 dots, moves to dot 118 at about
    // 9.991 mm. The resolution must not be zero; CheckSheetPlacement has refused such values by
    // the time labels are laid out.
    const double dot = 25.4 / dotsPerInch;
    return QPointF(std::round(millimetres.x() / dot) * dot, std::round(millimetres.y() / dot) * dot);
}

// The writer keeps a pointer to `device`, which must outlive it. The resolution and layout are set
// here, before any painter begins on the writer.
std::unique_ptr<QPdfWriter> SheetPdfWriter(QIODevice &device, const LabelSheet &sheet, const QString &title)
{
    auto writer = std::make_unique<QPdfWriter>(&device);
    writer->setResolution(kResolution);
    writer->setCreator(QStringLiteral("Томарий"));
    writer->setTitle(title);
    // Zero margins put the painter's origin at the corner of the paper, from which the cells are
    // measured. ExactMatch keeps Qt from swapping the sheet's size for a standard one close to it.
    writer->setPageLayout(
        QPageLayout(QPageSize(sheet.page, QPageSize::Millimeter, sheet.name, QPageSize::ExactMatch),
                    QPageLayout::Portrait, QMarginsF(), QPageLayout::Millimeter));
    return writer;
}

void CheckSheetPlacement(const LabelSheet &sheet, const LabelOptions &options, qsizetype cells)
{
    // Tested first, since otherwise the next message would offer positions from 1 to 0.
    if (cells == 0)
        throw Exception(QStringLiteral("На листе «%1» нет этикеток.").arg(sheet.name));
    if (options.start < 1 || options.start > cells)
        throw Exception(QStringLiteral("Начальная позиция %1 не на листе «%2»: на нём этикетки с 1 по %3.")
                            .arg(options.start)
                            .arg(sheet.name)
                            .arg(cells));
    if (options.dotsPerInch < 100 || options.dotsPerInch > 2400)
        throw Exception(
            QStringLiteral("Разрешение %1 точек на дюйм — не разрешение принтера: укажите от 100 до 2400 "
                           "(обычно 300 или 600).")
                .arg(options.dotsPerInch));
}

LabelPages LayOutLabels(const LabelSheet &sheet, const std::vector<LabelItem> &items,
                        const LabelOptions &options)
{
    const std::vector<QRectF> cells = sheet.Cells();
    if (items.empty())
        throw Exception(QStringLiteral("Нет экземпляров, для которых печатать этикетки."));
    CheckSheetPlacement(sheet, options, qsizetype(cells.size()));
    // Measured in the PDF writer's fonts, whatever the labels are drawn on afterwards.
    QBuffer nowhere;
    nowhere.open(QIODevice::WriteOnly);
    // No painter is begun on this writer; it only lends its resolution to the font measures. The
    // planner keeps the bare pointer, so the writer has to live as long as the planner does.
    const auto measure = SheetPdfWriter(nowhere, sheet, QString());
    const LabelPlanner planner(sheet.label, options.kind, options.dotsPerInch, options.library,
                               measure.get());

    // Every label is planned before the first is drawn, so that a refusal leaves no half sheet.
    LabelPages laid;
    // Positions count from 1, cells from 0.
    size_t cell = size_t(options.start - 1);
    for (const LabelItem &item : items) {
        // An exception from Plan abandons the whole job, while a refusal skips one copy and uses
        // up no cell, so the next label takes its place.
        PlannedLabel plan = planner.Plan(item);
        if (!plan.refusal.isEmpty()) {
            laid.refused.push_back({item.inventory, plan.refusal});
            continue;
        }
        // A page is opened only when a label needs it, so a full last sheet is not followed by a
        // blank one. With 24 cells and start 23, three labels fill cells 22 and 23, then `cell` is
        // 24 and the third opens a second page at cell 0.
        if (laid.pages.empty()) {
            laid.pages.emplace_back();
        } else if (cell == cells.size()) {
            laid.pages.emplace_back();
            cell = 0;
        }
        // The offset is added here, once; whoever draws the page must not add it again.
        laid.pages.back().push_back({cells[cell++].topLeft() + options.offset, std::move(plan)});
    }
    // Items were given and none was placed, so `refused` has at least one entry to quote.
    if (laid.pages.empty())
        throw Exception(
            QStringLiteral("Ни одна этикетка не помещается: %1.").arg(laid.refused.front().reason));
    return laid;
}

void DrawLabelPage(QPainter &painter, const std::vector<PlacedLabel> &page, const LabelOptions &options,
                   double unitsPerMm)
{
    // Set here because the caller's pen may be another colour, as the grey of the picture's
    // outlines is.
    painter.setPen(Qt::black);
    for (const PlacedLabel &label : page) {
        // Only the symbol is moved to the printer's dots; the texts stay where they were planned.
        if (label.plan.symbol)
            DrawBarcode(painter, *label.plan.symbol,
                        OnPrinterDot(label.corner + label.plan.symbolAt, options.dotsPerInch) * unitsPerMm,
                        unitsPerMm);
        for (const LabelText &text : label.plan.texts)
            drawText(painter, text, label.corner, unitsPerMm);
    }
}

QImage LabelPagePicture(const LabelSheet &sheet, const LabelPages &pages, const LabelOptions &options,
                        int dotsPerInch, size_t page)
{
    // An A4 page at 100 dpi comes to 827 by 1169 pixels after rounding.
    QImage picture((sheet.page * dotsPerInch / 25.4).toSize(), QImage::Format_RGB32);
    // Drawn in the PDF's units and scaled down, so that the type is set at the PDF's sizes: at a
    // picture's own few pixels to the point, sizes would be rounded to whole pixels.
    picture.setDotsPerMeterX(int(std::lround(kResolution / 0.0254)));
    picture.setDotsPerMeterY(int(std::lround(kResolution / 0.0254)));
    picture.fill(Qt::white);
    QPainter painter(&picture);
    painter.setRenderHint(QPainter::Antialiasing);
    // At 100 dpi the factor is 1/12, which takes 1200 units to 100 pixels.
    painter.scale(double(dotsPerInch) / kResolution, double(dotsPerInch) / kResolution);
    QPen outline(QColor(200, 200, 200));
    // A cosmetic pen ignores the scale; an ordinary one would be thinned along with the drawing.
    outline.setCosmetic(true);
    painter.setPen(outline);
    // The outlines are drawn without the offset, so a picture shows how far the labels are moved
    // against the sheet's cells.
    for (const QRectF &cell : sheet.Cells())
        painter.drawRect(QRectF(units(cell.topLeft()), cell.size() * kResolution / 25.4));
    // A page number past the end gives the empty sheet with its outlines.
    if (page < pages.pages.size())
        DrawLabelPage(painter, pages.pages[page], options, kResolution / 25.4);
    painter.end();
    // After the painter has ended, the picture is given the density that matches its pixels, so
    // that it reports the page's true size.
    picture.setDotsPerMeterX(int(std::lround(dotsPerInch / 0.0254)));
    picture.setDotsPerMeterY(int(std::lround(dotsPerInch / 0.0254)));
    return picture;
}

LabelsWritten WriteLabelsPdf(QIODevice &device, const LabelSheet &sheet, const std::vector<LabelItem> &items,
                             const LabelOptions &options)
{
    // Laid out before a writer is opened on `device`, so a wrong start position or a symbol that
    // does not fit throws before any output.
    const LabelPages laid = LayOutLabels(sheet, items, options);
    const auto writer = SheetPdfWriter(device, sheet, QStringLiteral("Этикетки"));
    QPainter painter;
    if (!painter.begin(writer.get()))
        throw Exception(QStringLiteral("Не удалось начать файл PDF с этикетками."));
    LabelsWritten written;
    written.refused = laid.refused;
    for (const std::vector<PlacedLabel> &page : laid.pages) {
        // The writer already has its first page when painting begins, so newPage is called only
        // from the second on; the same expression counts the pages.
        if (written.pages++ > 0)
            writer->newPage();
        DrawLabelPage(painter, page, options, kResolution / 25.4);
        written.labels += int(page.size());
    }
    // Ending the painter completes the document, so the counts are returned only if that succeeds.
    if (!painter.end())
        throw Exception(QStringLiteral("Не удалось дописать файл PDF с этикетками."));
    return written;
}

LabelsWritten WriteLabelsPdf(const QString &path, const LabelSheet &sheet,
                             const std::vector<LabelItem> &items, const LabelOptions &options)
{
    // Labels carry inventory numbers and shelf marks, nothing personal: as readable as any file.
    NewDocument file(path, FileAccess::Shared);
    const LabelsWritten written = WriteLabelsPdf(file.Device(), sheet, items, options);
    // Not reached when the drawing throws.
    file.Finish();
    return written;
}

namespace {

// A scale of millimetre ticks across an edge of the first label, from −5 to +5 mm around where the
// edge is printed: laid on the real sheet, the real edge's tick is the offset to type.
void drawScale(QPainter &painter, QPointF edge, bool acrossVertical)
{
    for (int mm = -5; mm <= 5; ++mm) {
        // The tick at the printed edge is 4 mm long, those at −5 and 5 are 3 mm and the others 1.5
        // mm.
        const double length = mm == 0 ? 4 : (mm % 5 == 0 ? 3 : 1.5);
        const QPointF at = acrossVertical ? edge + QPointF(mm, 0) : edge + QPointF(0, mm);
        const QPointF end = acrossVertical ? at + QPointF(0, length) : at + QPointF(length, 0);
        painter.drawLine(units(at), units(end));
    }
    painter.setFont(LabelFont(5));
    for (int mm : {-5, 5}) {
        // The number's box is 3 by 2 mm, so stepping back 1.5 or 1 mm centres it on its tick, and
        // starting 4 mm along clears the tick's 3 mm.
        const QPointF at = acrossVertical ? edge + QPointF(mm - 1.5, 4) : edge + QPointF(4, mm - 1);
        painter.drawText(QRectF(units(at), QSizeF(units(3), units(2))), Qt::AlignCenter,
                         QString::number(mm).replace(u'-', u'−'));
    }
}

} // namespace

// Draws each cell moved by the offset and numbered, with scales on the first and last. It throws
// for a sheet without cells, which also keeps front() and back() below valid.
void WriteCalibrationPdf(QIODevice &device, const LabelSheet &sheet, QPointF offset)
{
    const std::vector<QRectF> cells = sheet.Cells();
    if (cells.empty())
        throw Exception(QStringLiteral("На листе «%1» нет этикеток.").arg(sheet.name));
    const auto writer = SheetPdfWriter(device, sheet, QStringLiteral("Калибровка листа %1").arg(sheet.name));
    QPainter painter;
    if (!painter.begin(writer.get()))
        throw Exception(QStringLiteral("Не удалось начать файл PDF с листом калибровки."));
    QPen pen(Qt::black);
    pen.setWidthF(units(0.1));
    painter.setPen(pen);
    for (size_t i = 0; i < cells.size(); ++i) {
        const QRectF cell = cells[i].translated(offset);
        painter.drawRect(QRectF(units(cell.topLeft()), cell.size() * kResolution / 25.4));
        painter.setFont(LabelFont(6));
        // The box of 10 by 3 mm is centred on the cell. The numbers count from 1, as the start
        // position in LabelOptions does.
        painter.drawText(QRectF(units(cell.center() - QPointF(5, 1.5)), QSizeF(units(10), units(3))),
                         Qt::AlignCenter, QString::number(i + 1));
    }
    // On a sheet with a single label both are the same cell, and its scales are simply drawn twice
    // in one place.
    for (const QRectF &cell : {cells.front(), cells.back()}) {
        const QRectF placed = cell.translated(offset);
        // The scale on the left edge measures the shift to the right, the one on the top edge the
        // shift down.
        drawScale(painter, QPointF(placed.left(), placed.top() + placed.height() / 2), true);
        drawScale(painter, QPointF(placed.left() + placed.width() / 2, placed.top()), false);
    }
    // The instructions go into one label near the middle, 1 mm inside its outline: of 24 cells it
    // is index 12, printed as number 13, and of a single cell it is that one.
    const QRectF middle = cells[cells.size() / 2].translated(offset).adjusted(1, 1, -1, -1);
    painter.setFont(LabelFont(5));
    painter.drawText(
        QRectF(units(middle.topLeft()), middle.size() * kResolution / 25.4),
        Qt::AlignLeft | Qt::AlignTop | Qt::TextWordWrap,
        QStringLiteral("Напечатайте на лист «%1» и измерьте по шкалам первой и последней этикетки, "
                       "на сколько миллиметров край этикетки правее и ниже рамки (сдвиг сейчас %2; %3 мм).")
            .arg(sheet.name, QString::number(offset.x(), 'f', 1).replace(u'.', u','),
                 QString::number(offset.y(), 'f', 1).replace(u'.', u',')));
    if (!painter.end())
        throw Exception(QStringLiteral("Не удалось дописать файл PDF с листом калибровки."));
}

void WriteCalibrationPdf(const QString &path, const LabelSheet &sheet, QPointF offset)
{
    NewDocument file(path, FileAccess::Shared);
    WriteCalibrationPdf(file.Device(), sheet, offset);
    file.Finish();
}

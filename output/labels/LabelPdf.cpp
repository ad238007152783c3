#include "LabelPdf.h"

#include "platform/failure/Exception.h"
#include "platform/files/NewFile.h"

#include <QPageSize>
#include <QPainter>
#include <QPdfWriter>
#include <cmath>
#include <memory>

namespace {

constexpr int kResolution = kSheetPdfUnitsPerInch;

double units(double millimetres)
{
    return millimetres * kResolution / 25.4;
}

QPointF units(QPointF millimetres)
{
    return millimetres * kResolution / 25.4;
}

} // namespace

QPointF OnPrinterDot(QPointF millimetres, int dotsPerInch)
{
    const double dot = 25.4 / dotsPerInch;
    return QPointF(std::round(millimetres.x() / dot) * dot, std::round(millimetres.y() / dot) * dot);
}

std::unique_ptr<QPdfWriter> SheetPdfWriter(QIODevice &device, const LabelSheet &sheet, const QString &title)
{
    auto writer = std::make_unique<QPdfWriter>(&device);
    writer->setResolution(kResolution);
    writer->setCreator(QStringLiteral("Томарий"));
    writer->setTitle(title);
    writer->setPageLayout(
        QPageLayout(QPageSize(sheet.page, QPageSize::Millimeter, sheet.name, QPageSize::ExactMatch),
                    QPageLayout::Portrait, QMarginsF(), QPageLayout::Millimeter));
    return writer;
}

namespace {

void drawText(QPainter &painter, const LabelText &text, QPointF corner)
{
    painter.setFont(LabelFont(text.points));
    painter.drawText(QRectF(units(corner + text.box.topLeft()), text.box.size() * kResolution / 25.4),
                     Qt::AlignCenter | Qt::TextSingleLine, text.text);
}

} // namespace

void CheckSheetPlacement(const LabelSheet &sheet, const LabelOptions &options, qsizetype cells)
{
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

LabelsWritten WriteLabelsPdf(QIODevice &device, const LabelSheet &sheet, const std::vector<LabelItem> &items,
                             const LabelOptions &options)
{
    const std::vector<QRectF> cells = sheet.Cells();
    if (items.empty())
        throw Exception(QStringLiteral("Нет экземпляров, для которых печатать этикетки."));
    CheckSheetPlacement(sheet, options, qsizetype(cells.size()));
    const auto writer = SheetPdfWriter(device, sheet, QStringLiteral("Этикетки"));

    // Every label is planned before the first is drawn, so that a refusal leaves no half sheet.
    const LabelPlanner planner(sheet.label, options.kind, options.dotsPerInch, options.library, writer.get());
    LabelsWritten written;
    std::vector<PlannedLabel> plans;
    plans.reserve(items.size());
    for (const LabelItem &item : items) {
        PlannedLabel plan = planner.Plan(item);
        if (!plan.refusal.isEmpty())
            written.refused.push_back({item.inventory, plan.refusal});
        else
            plans.push_back(std::move(plan));
    }
    if (plans.empty())
        throw Exception(
            QStringLiteral("Ни одна этикетка не помещается: %1.").arg(written.refused.front().reason));

    QPainter painter;
    if (!painter.begin(writer.get()))
        throw Exception(QStringLiteral("Не удалось начать файл PDF с этикетками."));
    painter.setPen(Qt::black);
    size_t cell = size_t(options.start - 1);
    written.pages = 1;
    for (const PlannedLabel &plan : plans) {
        if (cell == cells.size()) {
            writer->newPage();
            ++written.pages;
            cell = 0;
        }
        const QPointF corner = cells[cell++].topLeft() + options.offset;
        if (plan.symbol)
            DrawBarcode(painter, *plan.symbol,
                        units(OnPrinterDot(corner + plan.symbolAt, options.dotsPerInch)), kResolution / 25.4);
        for (const LabelText &text : plan.texts)
            drawText(painter, text, corner);
        ++written.labels;
    }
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
    file.Finish();
    return written;
}

namespace {

// A scale of millimetre ticks across an edge of the first label, from −5 to +5 mm around where the
// edge is printed: laid on the real sheet, the real edge's tick is the offset to type.
void drawScale(QPainter &painter, QPointF edge, bool acrossVertical)
{
    for (int mm = -5; mm <= 5; ++mm) {
        const double length = mm == 0 ? 4 : (mm % 5 == 0 ? 3 : 1.5);
        const QPointF at = acrossVertical ? edge + QPointF(mm, 0) : edge + QPointF(0, mm);
        const QPointF end = acrossVertical ? at + QPointF(0, length) : at + QPointF(length, 0);
        painter.drawLine(units(at), units(end));
    }
    painter.setFont(LabelFont(5));
    for (int mm : {-5, 5}) {
        const QPointF at = acrossVertical ? edge + QPointF(mm - 1.5, 4) : edge + QPointF(4, mm - 1);
        painter.drawText(QRectF(units(at), QSizeF(units(3), units(2))), Qt::AlignCenter,
                         QString::number(mm).replace(u'-', u'−'));
    }
}

} // namespace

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
        painter.drawText(QRectF(units(cell.center() - QPointF(5, 1.5)), QSizeF(units(10), units(3))),
                         Qt::AlignCenter, QString::number(i + 1));
    }
    for (const QRectF &cell : {cells.front(), cells.back()}) {
        const QRectF placed = cell.translated(offset);
        drawScale(painter, QPointF(placed.left(), placed.top() + placed.height() / 2), true);
        drawScale(painter, QPointF(placed.left() + placed.width() / 2, placed.top()), false);
    }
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

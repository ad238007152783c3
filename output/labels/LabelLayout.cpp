/*
 * Plans what goes on one label, in millimetres from its corner, without drawing anything. Plan
 * takes the padding off the label and, by kind, hands the rest to planBarcode, planSpine or both,
 * which add their texts and symbol to the same PlannedLabel. Sizes are chosen by measuring text on
 * device_, which therefore has to outlive the planner. A symbol that cannot fit ends in an
 * exception, while a spine text that cannot fit only sets the plan's refusal.
 */
#include "LabelLayout.h"

#include "platform/failure/Exception.h"

#include <QFont>
#include <QFontMetricsF>
#include <QPaintDevice>

namespace {

constexpr double kGap = 0.5;         // mm between a symbol and its texts
constexpr double kNumberPoints = 8;  // the inventory number under a symbol
constexpr double kLibraryPoints = 6; // the library's name above it, shrinking to
constexpr double kLibrarySmallest = 4;
constexpr double kSideBySideGap = 1.0; // mm between the spine text and the symbol of a "both" label
constexpr double kSpineSmallestWidth = 8.0;

QString size(QSizeF size)
{
    return MillimetreSize(size.width(), size.height());
}

} // namespace

QFont LabelFont(double points)
{
    QFont font(QStringLiteral("DejaVu Sans"));
    // The hint steers Qt to another sans-serif face where DejaVu Sans is not installed.
    font.setStyleHint(QFont::SansSerif);
    font.setPointSizeF(points);
    // Unhinted, so that a picture of the labels sets the type at the PDF's sizes, not at whole
    // pixels.
    font.setHintingPreference(QFont::PreferNoHinting);
    return font;
}

LabelPlanner::LabelPlanner(QSizeF label, LabelKind kind, int dotsPerInch, QString library,
                           QPaintDevice *device)
    : label_(label), kind_(kind), dotsPerInch_(dotsPerInch), library_(std::move(library)), device_(device)
{
}

double LabelPlanner::textWidth(const QString &text, double points) const
{
    return QFontMetricsF(LabelFont(points), device_).horizontalAdvance(text) * 25.4 / device_->logicalDpiX();
}

double LabelPlanner::lineHeight(double points) const
{
    return QFontMetricsF(LabelFont(points), device_).height() * 25.4 / device_->logicalDpiY();
}

// Stacks the library's name, the bars and the number, and centres the stack in `area`. The texts
// take their heights first and the bars get what remains.
void LabelPlanner::planBarcode(const LabelItem &item, QRectF area, bool withLibrary, PlannedLabel &plan) const
{
    const QString number = QString::number(item.inventory);
    double libraryPoints = kLibraryPoints;
    if (withLibrary)
        while (libraryPoints > kLibrarySmallest && textWidth(library_, libraryPoints) > area.width())
            libraryPoints -= 0.5;
    // The loop above tries 6, 5.5, 5, 4.5 and 4 pt and stops at 4 whether or not the name fits, so
    // the width has to be tested once more.
    if (withLibrary && textWidth(library_, libraryPoints) > area.width())
        throw Exception(QStringLiteral("Краткое название библиотеки «%1» не помещается на этикетку %2 даже "
                                       "шрифтом %3 пт: сократите его в параметре library раздела [labels] "
                                       "файла tomariy.conf.")
                            .arg(library_, size(label_))
                            .arg(kLibrarySmallest));
    const double libraryHeight = withLibrary ? lineHeight(libraryPoints) + kGap : 0;
    const double numberHeight = lineHeight(kNumberPoints) + kGap;
    // On a low label this can fall under the minimum, or even below zero. The symbol is still
    // encoded, at the minimum height, so that the message can give its width; the test after it
    // uses the unclamped height.
    const double barHeight = std::min(kMaximumBarHeight, area.height() - libraryHeight - numberHeight);
    const double module = ModuleWidth(dotsPerInch_);
    BarcodeSymbol symbol =
        EncodeBarcode(Symbology::Code128, item.barcode, module, std::max(barHeight, kMinimumBarHeight));
    if (symbol.width > area.width() || barHeight < kMinimumBarHeight)
        throw Exception(
            QStringLiteral("Штрихкод «%1» (%2 с полями по %3 модулей, модуль %4 мм при %5 точках на "
                           "дюйм) не помещается на этикетку %6: выберите лист с этикетками крупнее "
                           "или вид spine.")
                .arg(item.barcode, MillimetreSize(symbol.width, kMinimumBarHeight))
                .arg(symbol.quietModules)
                .arg(QString::number(module, 'f', 3).replace(u'.', u','))
                .arg(dotsPerInch_)
                .arg(size(label_)));
    // Bars stop growing at 15 mm, and the height left over is split above and below. With 30 mm of
    // area, no library name and 4 mm for the number and its gap, 11 mm remain and the stack starts
    // 5.5 mm down.
    const double top = area.top() + (area.height() - libraryHeight - barHeight - numberHeight) / 2;
    if (withLibrary)
        plan.texts.push_back(
            {library_, QRectF(area.left(), top, area.width(), lineHeight(libraryPoints)), libraryPoints});
    plan.symbolAt = QPointF(area.left() + (area.width() - symbol.width) / 2, top + libraryHeight);
    plan.texts.push_back(
        {number,
         QRectF(area.left(), top + libraryHeight + barHeight + kGap, area.width(), lineHeight(kNumberPoints)),
         kNumberPoints});
    // Moved last, because the placing above still reads the symbol's width.
    plan.symbol = std::move(symbol);
}

std::optional<double> LabelPlanner::spineSize(const QStringList &lines, QSizeF area) const
{
    // Going down from the largest size, the first that fits is the answer. Steps of 0.5 are exact
    // in binary, so the loop does reach 6 pt itself.
    for (double points = kSpineLargest; points >= kSpineSmallest; points -= 0.5) {
        bool fits = lines.size() * lineHeight(points) <= area.height();
        for (const QString &line : lines)
            fits = fits && textWidth(line, points) <= area.width();
        if (fits)
            return points;
    }
    return std::nullopt;
}

// All lines share one size, so a single long line shrinks the others too. When none fits, the
// refusal is set and no text is added.
void LabelPlanner::planSpine(const QStringList &lines, QRectF area, PlannedLabel &plan) const
{
    const std::optional<double> points = spineSize(lines, area.size());
    if (!points) {
        plan.refusal = QStringLiteral("«%1» не помещается на ярлык %2 даже шрифтом %3 пт")
                           .arg(lines.join(QStringLiteral(" / ")), size(label_))
                           .arg(kSpineSmallest);
        return;
    }
    const double height = lineHeight(*points);
    // Centres the block of lines: three lines of 4 mm in an area 20 mm high start 4 mm down.
    double top = area.top() + (area.height() - lines.size() * height) / 2;
    for (const QString &line : lines) {
        plan.texts.push_back({line, QRectF(area.left(), top, area.width(), height), *points});
        top += height;
    }
}

PlannedLabel LabelPlanner::Plan(const LabelItem &item) const
{
    PlannedLabel plan;
    const QRectF area =
        QRectF(QPointF(), label_).adjusted(kLabelPadding, kLabelPadding, -kLabelPadding, -kLabelPadding);
    QStringList spine;
    // Empty parts are skipped, so a copy without an author mark gets no blank line and the rest
    // can be set larger.
    for (const QString &line : {item.shelfMark.index, item.shelfMark.authorMark})
        if (!line.isEmpty())
            spine.append(line);
    switch (kind_) {
    case LabelKind::Barcode:
        planBarcode(item, area, !library_.isEmpty(), plan);
        break;
    case LabelKind::Spine:
        // The inventory number goes last, so a spine label has at least one line even without a
        // shelf mark.
        planSpine(spine << QString::number(item.inventory), area, plan);
        break;
    case LabelKind::Both: {
        // The symbol at the right with the number under it, the shelf mark in what is left.
        const BarcodeSymbol symbol =
            EncodeBarcode(Symbology::Code128, item.barcode, ModuleWidth(dotsPerInch_), 1);
        const double spineWidth = area.width() - symbol.width - kSideBySideGap;
        // With 36.1 mm of area, the gap and the narrowest spine take 9 mm, so a symbol wider than
        // 27.1 mm is turned away here.
        if (spineWidth < kSpineSmallestWidth)
            throw Exception(
                QStringLiteral("На этикетку %1 не помещаются рядом и штрихкод (%2 шириной), и шифр: "
                               "выберите вид barcode или spine, или лист с этикетками шире.")
                    .arg(size(label_),
                         QString::number(symbol.width, 'f', 1).replace(u'.', u',') + QStringLiteral(" мм")));
        // The column is just as wide as the symbol, and the library's name is left out of it.
        planBarcode(item, QRectF(area.right() - symbol.width, area.top(), symbol.width, area.height()), false,
                    plan);
        // The number already stands under the symbol, so it joins the spine text only when the
        // shelf mark is empty.
        planSpine(spine.isEmpty() ? QStringList{QString::number(item.inventory)} : spine,
                  QRectF(area.left(), area.top(), spineWidth, area.height()), plan);
        break;
    }
    }
    return plan;
}

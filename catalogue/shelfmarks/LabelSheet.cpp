/*
 * Works out where the labels of a sheet lie and reads such a sheet from a one-line description.
 * ReadSheetDescription splits the text at semicolons, gathers five named pairs of numbers, builds
 * a sheet with a single grid and then uses Cells to check that the labels fit the page. It stops
 * at the first fault and returns an empty sheet with the reason, so a caller looks at the fault
 * before using the sheet.
 */
#include "LabelSheet.h"

#include <QHash>
#include <algorithm>
#include <cmath>

std::vector<QRectF> LabelSheet::Cells() const
{
    std::vector<QRectF> cells;
    // Each corner is the origin plus whole steps: with origin 10 5 and pitch 70 37, column 2 of
    // row 1 starts at 150, 42.
    for (const LabelGrid &grid : grids)
        for (int row = 0; row < grid.rows; ++row)
            for (int column = 0; column < grid.columns; ++column)
                cells.emplace_back(grid.origin + QPointF(column * grid.pitch.x(), row * grid.pitch.y()),
                                   label);
    // Several grids interleave on some sheets: fill them in reading order all the same.
    std::stable_sort(cells.begin(), cells.end(), [](const QRectF &a, const QRectF &b) {
        // Tops within 0.01 mm count as one row, so rounding between grids does not break the order
        // from left to right.
        return a.top() < b.top() - 0.01 || (std::abs(a.top() - b.top()) <= 0.01 && a.left() < b.left());
    });
    return cells;
}

namespace {

bool readNumbers(const QString &text, double &a, double &b)
{
    const QStringList fields = text.simplified().split(u' ');
    if (fields.size() != 2)
        return false;
    bool okA = false, okB = false;
    a = QString(fields[0]).replace(u',', u'.').toDouble(&okA);
    b = QString(fields[1]).replace(u',', u'.').toDouble(&okB);
    // The comparisons also refuse NaN and infinity, and the upper bound keeps the grid counts well
    // inside int for the conversion later.
    return okA && okB && a >= 0 && b >= 0 && a < 2000 && b < 2000;
}

} // namespace

SheetReading ReadSheetDescription(const QString &text)
{
    SheetReading reading;
    const QStringList parts = text.split(u';');
    reading.sheet.name = parts.front().simplified();
    if (reading.sheet.name.isEmpty() || parts.size() < 2)
        return {{},
                QStringLiteral("ожидалось «Название; page 210 297; label 70 37; grid 3 8; origin 0 0; "
                               "pitch 70 37» (миллиметры)")};
    QHash<QString, QPointF> values;
    // Parts may come in any order after the name. A semicolon at the very end leaves an empty
    // part, which is refused as unknown.
    for (qsizetype i = 1; i < parts.size(); ++i) {
        const QString part = parts[i].simplified();
        const QString key = part.section(u' ', 0, 0);
        static const QStringList keys = {QStringLiteral("page"), QStringLiteral("label"),
                                         QStringLiteral("grid"), QStringLiteral("origin"),
                                         QStringLiteral("pitch")};
        if (!keys.contains(key))
            return {{},
                    QStringLiteral("«%1» — не часть описания листа; части: page, label, grid, origin, pitch")
                        .arg(part)};
        if (values.contains(key))
            return {{}, QStringLiteral("«%1» указано дважды").arg(key)};
        double a = 0, b = 0;
        if (!readNumbers(part.section(u' ', 1), a, b))
            return {{}, QStringLiteral("в «%1» ожидались два числа миллиметров").arg(part)};
        values.insert(key, QPointF(a, b));
    }
    for (const char *key : {"page", "label", "grid", "origin", "pitch"})
        if (!values.contains(QLatin1String(key)))
            return {{}, QStringLiteral("не указано «%1»").arg(QLatin1String(key))};
    LabelSheet &sheet = reading.sheet;
    sheet.page = QSizeF(values["page"].x(), values["page"].y());
    sheet.label = QSizeF(values["label"].x(), values["label"].y());
    const QPointF grid = values["grid"];
    LabelGrid layout{int(grid.x()), int(grid.y()), values["origin"], values["pitch"]};
    // The conversion to int cuts off a fraction, and comparing with the original reveals it: 3.5
    // columns become 3 and are refused.
    if (layout.columns < 1 || layout.rows < 1 || layout.columns != grid.x() || layout.rows != grid.y())
        return {{}, QStringLiteral("в «grid» ожидались целые числа столбцов и строк")};
    if (sheet.label.isEmpty())
        return {{}, QStringLiteral("у этикетки нет размера")};
    sheet.grids.push_back(layout);
    const QRectF page(QPointF(), sheet.page);
    // Each label is shrunk by 0.01 mm a side, so rounding does not refuse one that ends exactly at
    // the edge, as three of 70 do on a page of 210.
    for (const QRectF &cell : sheet.Cells())
        if (!page.contains(cell.adjusted(0.01, 0.01, -0.01, -0.01)))
            return {{},
                    QStringLiteral("этикетки выходят за край страницы %1 × %2 мм")
                        .arg(sheet.page.width())
                        .arg(sheet.page.height())};
    return reading;
}

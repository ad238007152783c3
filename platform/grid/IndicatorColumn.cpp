#include "IndicatorColumn.h"

#include "GridModel.h"

#include <QPainter>

IndicatorColumn::IndicatorColumn(QWidget *parent) : QHeaderView(Qt::Vertical, parent)
{
    setObjectName(QStringLiteral("Indicator"));
    setSectionResizeMode(QHeaderView::Fixed);
    setSectionsClickable(false);
    setHighlightSections(false);
}

// The section hints of a vertical header are sampled from its rows; the indicator column is
// always the same width, so it answers without looking at any row.
QSize IndicatorColumn::sizeHint() const
{
    return {Width, defaultSectionSize()};
}

void IndicatorColumn::paintSection(QPainter *painter, const QRect &rect, int logicalIndex) const
{
    // The style's header drawing leaves the painter in a state of its own; the mark is drawn on a
    // clean one.
    painter->save();
    QHeaderView::paintSection(painter, rect, logicalIndex);
    painter->restore();
    if (!model())
        return;
    const int mark = model()->headerData(logicalIndex, Qt::Vertical, GridModel::IndicatorRole).toInt();
    if (mark == GridModel::NoIndicator)
        return;

    painter->save();
    painter->setRenderHint(QPainter::Antialiasing, false);
    painter->setPen(palette().color(QPalette::ButtonText));
    painter->setBrush(palette().color(QPalette::ButtonText));
    switch (mark) {
    case GridModel::BrowseIndicator:
        paintArrow(*painter, rect);
        break;
    case GridModel::EditIndicator:
        paintEditMark(*painter, rect);
        break;
    case GridModel::InsertIndicator:
        paintInsertMark(*painter, rect);
        break;
    default:
        break;
    }
    painter->restore();
}

// A solid triangle pointing at the row.
void IndicatorColumn::paintArrow(QPainter &painter, const QRect &rect) const
{
    const QPoint centre = rect.center();
    const int half = 4;
    const QPoint corners[3] = {
        {centre.x() - half / 2, centre.y() - half},
        {centre.x() - half / 2, centre.y() + half},
        {centre.x() + half / 2 + 1, centre.y()},
    };
    painter.drawPolygon(corners, 3);
}

// An I-beam: a stem with short bars at both ends.
void IndicatorColumn::paintEditMark(QPainter &painter, const QRect &rect) const
{
    const QPoint centre = rect.center();
    const int half = 4;
    painter.drawLine(centre.x(), centre.y() - half, centre.x(), centre.y() + half);
    painter.drawLine(centre.x() - 2, centre.y() - half, centre.x() + 2, centre.y() - half);
    painter.drawLine(centre.x() - 2, centre.y() + half, centre.x() + 2, centre.y() + half);
}

// An asterisk of three crossing strokes.
void IndicatorColumn::paintInsertMark(QPainter &painter, const QRect &rect) const
{
    const QPoint centre = rect.center();
    const int half = 3;
    painter.drawLine(centre.x(), centre.y() - half - 1, centre.x(), centre.y() + half + 1);
    painter.drawLine(centre.x() - half, centre.y() - half + 1, centre.x() + half, centre.y() + half - 1);
    painter.drawLine(centre.x() - half, centre.y() + half - 1, centre.x() + half, centre.y() - half + 1);
}

// The window picture and its printing.
#include "FormPrint.h"

#include "PrintJob.h"
#include "PrintScale.h"
#include "Printer.h"
#include "platform/failure/Exception.h"

#include <QAbstractScrollArea>
#include <QPainter>
#include <QPalette>
#include <QScrollBar>
#include <QVariant>
#include <QWidget>

namespace {

constexpr char kNonClientMarginsProperty[] = "nonClientMargins";

// The rectangle of a child of `area`'s in the area's coordinates.
QRect RectIn(QWidget *area, QWidget *widget, const QRect &rect)
{
    return QRect(widget->mapTo(area, rect.topLeft()), rect.size());
}

// The parts of a scrolling view outside its client area: each scroll bar that is shown, with
// the box where the two meet.
QList<QRect> ScrollBarRects(QWidget *area, QAbstractScrollArea *view)
{
    QList<QRect> rects;
    QRect vertical;
    QRect horizontal;
    // A scroll bar sits in a container of the view's, which may hold further widgets beside it.
    if (QWidget *bar = view->verticalScrollBar()->parentWidget();
        bar && bar != view && bar->isVisibleTo(area))
        vertical = RectIn(area, bar, bar->rect());
    if (QWidget *bar = view->horizontalScrollBar()->parentWidget();
        bar && bar != view && bar->isVisibleTo(area))
        horizontal = RectIn(area, bar, bar->rect());
    for (const QRect &rect : {vertical, horizontal})
        if (!rect.isNull())
            rects.append(rect);
    if (!vertical.isNull() && !horizontal.isNull())
        rects.append(
            QRect(QPoint(vertical.left(), horizontal.top()), QPoint(vertical.right(), horizontal.bottom())));
    return rects;
}

QList<QRect> MarginRects(QWidget *area, QWidget *widget, const QMargins &margins)
{
    const QRect all = widget->rect();
    const QRect inner = all.marginsRemoved(margins);
    const QList<QRect> strips = {
        QRect(all.left(), all.top(), all.width(), margins.top()),
        QRect(all.left(), inner.bottom() + 1, all.width(), margins.bottom()),
        QRect(all.left(), all.top(), margins.left(), all.height()),
        QRect(inner.right() + 1, all.top(), margins.right(), all.height()),
    };
    QList<QRect> rects;
    for (const QRect &strip : strips)
        if (!strip.isEmpty())
            rects.append(RectIn(area, widget, strip));
    return rects;
}

// What the visible controls of the area draw outside their client areas.
QList<QRect> NonClientRects(QWidget *area)
{
    QList<QRect> rects;
    for (QWidget *widget : area->findChildren<QWidget *>()) {
        if (!widget->isVisibleTo(area))
            continue;
        if (auto *view = qobject_cast<QAbstractScrollArea *>(widget))
            rects += ScrollBarRects(area, view);
        const QVariant margins = widget->property(kNonClientMarginsProperty);
        if (margins.isValid())
            rects += MarginRects(area, widget, margins.value<QMargins>());
    }
    return rects;
}

} // namespace

void SetNonClientMargins(QWidget *widget, const QMargins &margins)
{
    widget->setProperty(kNonClientMarginsProperty, QVariant::fromValue(margins));
}

QImage RenderClientArea(QWidget *clientArea)
{
    if (clientArea->size().isEmpty())
        return QImage();
    QImage picture(clientArea->size(), QImage::Format_RGB32);
    if (picture.isNull())
        throw Exception(QStringLiteral("Out of memory"));
    // A widget that does not fill its own background leaves it to its window; the picture stands
    // in for that window.
    picture.fill(clientArea->palette().color(clientArea->backgroundRole()));
    clientArea->render(&picture, QPoint(), QRegion(), QWidget::DrawWindowBackground | QWidget::DrawChildren);
    // The controls draw these parts only on the screen; on paper the background shows there,
    // as beneath any part that nothing draws.
    QPainter painter(&picture);
    for (const QRect &rect : NonClientRects(clientArea))
        painter.fillRect(rect, clientArea->palette().color(clientArea->backgroundRole()));
    return picture;
}

void PrintForm(QWidget *clientArea)
{
    TPrinter &printer = Printer();
    PrintJob job(printer, QString());
    const QImage picture = RenderClientArea(clientArea);
    // The screen's vertical figure serves both directions, as the form's own pixels-per-inch does.
    const QSize printed = ProportionalSize(picture.size(), clientArea->logicalDpiY(), printer.Resolution());
    printer.StretchDraw(QRect(QPoint(0, 0), printed), picture);
    job.Finish();
}

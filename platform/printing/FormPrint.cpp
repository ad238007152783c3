// The window picture and its printing.
#include "FormPrint.h"

#include "PrintJob.h"
#include "PrintScale.h"
#include "Printer.h"
#include "platform/failure/Exception.h"

#include <QPalette>
#include <QWidget>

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
    clientArea->render(&picture, QPoint(), QRegion(),
                       QWidget::DrawWindowBackground | QWidget::DrawChildren);
    return picture;
}

void PrintForm(QWidget *clientArea)
{
    TPrinter &printer = Printer();
    PrintJob job(printer, QString());
    const QImage picture = RenderClientArea(clientArea);
    // The screen's vertical figure serves both directions, as the form's own pixels-per-inch does.
    const QSize printed =
        ProportionalSize(picture.size(), clientArea->logicalDpiY(), printer.Resolution());
    printer.StretchDraw(QRect(QPoint(0, 0), printed), picture);
    job.Finish();
}

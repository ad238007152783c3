#include "ToolBarPanel.h"

#include "platform/printing/FormPrint.h"

#include <QPainter>

// The etched line is the bar's edge, outside its client area, so a printout leaves it out.
ToolBarPanel::ToolBarPanel(QWidget *parent) : QWidget(parent)
{
    SetNonClientMargins(this, QMargins(0, 2, 0, 0));
}

void ToolBarPanel::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.setPen(palette().color(QPalette::Dark));
    painter.drawLine(0, 0, width() - 1, 0);
    painter.setPen(palette().color(QPalette::Light));
    painter.drawLine(0, 1, width() - 1, 1);
}

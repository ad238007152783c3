#pragma once
// Printing a picture of a window: the client area as its controls draw themselves, on one page of
// the program's printer, one inch on the screen becoming one inch on paper.

#include <QImage>

class QWidget;

// A fresh picture of the widget and its visible children at its size in screen pixels, on the
// widget's background colour. The controls paint it themselves, so windows lying over the widget
// on the screen never appear in it, and each control shows its current state.
QImage RenderClientArea(QWidget *clientArea);

// Prints the picture of the client area as one job with an empty document name on the program's
// printer (Printer()), at the top left corner of the printable area, scaled by the printer's
// resolution over the screen's and cut off where it leaves the printable area: never shrunk, never
// continued on a second page. No dialog is shown. Failures are thrown (EPrinter for the printer's).
void PrintForm(QWidget *clientArea);

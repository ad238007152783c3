#pragma once
// Printing a picture of a window: the client area as its controls draw themselves, on one page of
// the program's printer, one inch on the screen becoming one inch on paper.

#include <QImage>
#include <QMargins>

class QWidget;

// Tells the window picture that the widget draws, in these margins along its edges, something
// outside its client area (an edge line along a tool bar's top), which the picture leaves out.
void SetNonClientMargins(QWidget *widget, const QMargins &margins);

// A fresh picture of the widget and its visible children at its size in screen pixels, on the
// widget's background colour. The controls paint it themselves, so windows lying over the widget
// on the screen never appear in it, and each control shows its current state. What a control
// shows outside its client area (the scroll bars of a scrolling view, the margins given to
// SetNonClientMargins) is left out: the background colour shows there instead. A view's frame
// is its border and stays.
QImage RenderClientArea(QWidget *clientArea);

// Prints the picture of the client area as one job with an empty document name on the program's
// printer (Printer()), at the top left corner of the printable area, scaled by the printer's
// resolution over the screen's and cut off where it leaves the printable area: never shrunk, never
// continued on a second page. No dialog is shown. Failures are thrown (EPrinter for the printer's).
void PrintForm(QWidget *clientArea);

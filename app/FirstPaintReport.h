#pragma once
// On request (TOMARIY_REPORT_FIRST_PAINT=1 in the environment) the program writes to stderr the
// moment its grid first reached the screen, so that a start-up benchmark can time it from
// outside: "first-paint <seconds>" on the system's monotonic clock, once.

class QWidget;

void ReportFirstPaintWhenAsked(QWidget *grid);

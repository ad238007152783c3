#pragma once
// On request (TOMARIY_REPORT_VIEW=1 in the environment) the program writes to stderr what its
// catalogue view shows, whenever that changed, so that tests running several real programs
// side by side can see each one's view from outside:
//
//   caption <the window's caption>
//   row <values of the visible fields of one row, separated by tabs>   (one line per row)
//   view <rows> current <current row>
//
// The lines of one report are written together, the "view" line last.

class QWidget;
class TADOTable;

void ReportViewWhenAsked(QWidget *window, TADOTable *table);

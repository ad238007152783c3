#pragma once
// The geometry of a sheet of labels, in millimetres: the page, the label, and one or more grids
// of labels, each its columns and rows, the first label's corner and the steps between labels.
// Sheets come from glabels' templates (output/labels) or from a library's own description in
// tomariy.conf ([labels] sheet = …), read here so that the settings are checked when read.

#include <QPointF>
#include <QRectF>
#include <QSizeF>
#include <QString>
#include <vector>

struct LabelGrid {
    int columns = 1, rows = 1;
    QPointF origin; // the top left corner of the first label from the page's
    QPointF pitch;  // from one label's corner to the next one's, across and down
};

struct LabelSheet {
    QString name; // "Avery L7160", or the library's own name
    QSizeF page;
    QSizeF label;
    std::vector<LabelGrid> grids;

    // Every label of a sheet in the order they are filled: by rows from the top, each row from
    // the left.
    std::vector<QRectF> Cells() const;
};

// A sheet described as a library writes it in tomariy.conf:
//   Школьные 70x37; page 210 297; label 70 37; grid 3 8; origin 0 0; pitch 70 37
// (millimetres, a point or a comma before decimals). The description, or why it is none.
struct SheetReading {
    LabelSheet sheet;
    QString fault; // Russian; empty when `sheet` is read
};
SheetReading ReadSheetDescription(const QString &text);

#pragma once
// Labels for copies on a sheet of labels, to a PDF at the sheet's true size: from a start
// position (the first free label of a half-used sheet) on, moved by the calibration offset
// measured for that sheet on the library's printer. And the calibration sheet itself: every
// label's outline with measuring marks, from which the librarian reads that offset.

#include "LabelLayout.h"
#include "catalogue/shelfmarks/LabelSheet.h"

class QIODevice;
#include <memory>

class QImage;
class QPainter;
class QPdfWriter;

// The units of a sheet's PDF to the inch: fine enough that any usual printer's dot (150 to 600 dpi)
// is whole units.
inline constexpr int kSheetPdfUnitsPerInch = 1200;
inline constexpr int kDefaultLabelDpi = 300;

struct LabelOptions {
    LabelKind kind = LabelKind::Barcode;
    int start = 1; // the first label used on the first sheet, from 1
    int dotsPerInch = kDefaultLabelDpi;
    QString library; // the short name above a barcode; none when empty
    QPointF offset;  // mm, right and down, as measured on the calibration sheet
};

struct RefusedLabel {
    qint64 inventory = 0;
    QString reason; // Russian
};

struct LabelsWritten {
    int labels = 0;
    int pages = 0;
    std::vector<RefusedLabel> refused; // labels left out, in the order asked, the others printed
};

// What every sheet written to a PDF shares (the copies' labels, the readers' cards): the page
// writer at the sheet's true size, in units of 1/1200 inch so that any printer's dot is whole
// units; the start position and resolution checked; a point put on the printer's dot.
std::unique_ptr<QPdfWriter> SheetPdfWriter(QIODevice &device, const LabelSheet &sheet, const QString &title);
// Throws Exception for a sheet without labels, a start position that is not on the sheet or a
// resolution that is no printer's.
void CheckSheetPlacement(const LabelSheet &sheet, const LabelOptions &options, qsizetype cells);
// A point (mm) moved to the nearest dot of the printer, so that bars whole dots wide start on dots.
QPointF OnPrinterDot(QPointF millimetres, int dotsPerInch);

// One label placed on its page: its cell's corner on the page (the offset applied), mm.
struct PlacedLabel {
    QPointF corner;
    PlannedLabel plan;
};

struct LabelPages {
    std::vector<std::vector<PlacedLabel>> pages; // from the start position on, sheet after sheet
    std::vector<RefusedLabel> refused;
};

// Every label of `items` planned and placed as the PDF prints them, measured in the PDF's own
// fonts, so that a picture drawn from it is the page the printer gets. Throws as WriteLabelsPdf.
LabelPages LayOutLabels(const LabelSheet &sheet, const std::vector<LabelItem> &items,
                        const LabelOptions &options);

// Draws one page of `pages` with `painter`, `unitsPerMm` device units to the millimetre; the
// bars start on the printer's dots of `options`.
void DrawLabelPage(QPainter &painter, const std::vector<PlacedLabel> &page, const LabelOptions &options,
                   double unitsPerMm);

// The page `page` (from 0) as a picture of `dotsPerInch`: white paper, each label's outline in
// light grey (which the PDF has not: the sheet's die-cut edges), and the labels as printed.
QImage LabelPagePicture(const LabelSheet &sheet, const LabelPages &pages, const LabelOptions &options,
                        int dotsPerInch, size_t page = 0);

// Writes the labels of `items` as a PDF to `device`. Throws Exception (nothing usable written)
// for a start position that is not on the sheet, no items, a symbol that does not fit the label
// (with both sizes), a resolution that is no printer's, or when every label was refused.
LabelsWritten WriteLabelsPdf(QIODevice &device, const LabelSheet &sheet, const std::vector<LabelItem> &items,
                             const LabelOptions &options);
// The same into a new file (CreateNewFile: never over an existing file or through a link).
LabelsWritten WriteLabelsPdf(const QString &path, const LabelSheet &sheet,
                             const std::vector<LabelItem> &items, const LabelOptions &options);

// The calibration sheet of `sheet` with `offset` applied, so that a second print shows what is
// left to correct.
void WriteCalibrationPdf(QIODevice &device, const LabelSheet &sheet, QPointF offset);
void WriteCalibrationPdf(const QString &path, const LabelSheet &sheet, QPointF offset);

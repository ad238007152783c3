#pragma once
// Reading printed PDF files back for the print tests, through poppler's command-line tools
// (pdfinfo, pdftoppm): how many pages, the document title, and a page as pixels.

#include <QImage>
#include <QRect>
#include <QRectF>
#include <QString>
#include <QStringList>
#include <optional>
#include <vector>

// The fields of pdfinfo that the tests look at; nothing when pdfinfo cannot read the file.
struct PdfInfo {
    int pages = 0;
    QString title;
};
std::optional<PdfInfo> ReadPdfInfo(const QString &pdfFile);

// The number of pages, or 0 when the file cannot be read as a PDF document.
int PdfPageCount(const QString &pdfFile);

// The first page rendered at the given resolution; a null image when pdftoppm fails.
QImage RenderFirstPage(const QString &pdfFile, int dotsPerInch);

// The smallest rectangle holding every pixel that is clearly not white (paper).
QRect InkBoundingBox(const QImage &page);

// A word of a page and its box in points from the page's top left corner, from pdftotext -bbox.
struct PdfWord {
    QString text;
    QRectF box;
};
// The words of page `page` (from 1); empty when pdftotext cannot read the file.
std::vector<PdfWord> PdfWords(const QString &pdfFile, int page = 1);

// True when both poppler tools can be started.
bool PopplerToolsPresent();

// The barcodes zbarimg (zbar-tools) reads in a picture file, sorted: what a scanner reads off the
// printed labels.
QStringList ScannedBarcodes(const QString &imageFile);
bool BarcodeReaderPresent();

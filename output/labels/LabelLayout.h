#pragma once
// What goes where on one label, in millimetres from the label's corner: the barcode label (the
// library's short name above the symbol, the inventory number under it), the spine label (ярлык:
// the shelf index, the author mark and the inventory number, in a size that shrinks to fit), or
// both side by side where the label is wide enough. A symbol is never squeezed: a label too small
// for it refuses the whole job with both sizes; a spine text that does not fit at the smallest
// size refuses that one label, which the caller lists.

#include "Barcode.h"
#include "catalogue/shelfmarks/ShelfMark.h"

#include <QFont>
#include <QSizeF>
#include <QStringList>
#include <optional>

class QPaintDevice;

enum class LabelKind { Barcode, Spine, Both };

// One copy to label.
struct LabelItem {
    qint64 inventory = 0;
    QString barcode;     // Code 128 of these characters (the inventory number's digits by default)
    ShelfMark shelfMark; // for the spine label
};

struct LabelText {
    QString text;
    QRectF box; // mm from the label's corner; the text is centred in it
    double points = 0;
};

struct PlannedLabel {
    std::vector<LabelText> texts;
    std::optional<BarcodeSymbol> symbol;
    QPointF symbolAt; // mm from the label's corner
    QString refusal;  // why the label is not printed; empty when it is
};

inline constexpr double kLabelPadding = 1.0;     // mm kept clear inside every edge
inline constexpr double kMinimumBarHeight = 5.0; // mm: lower bars are hard to aim a scanner at
inline constexpr double kMaximumBarHeight = 15.0;
inline constexpr double kSpineLargest = 12.0; // pt
inline constexpr double kSpineSmallest = 6.0; // pt: the smallest a shelf mark is read at

// The font every label's text is set in: DejaVu Sans has the Cyrillic letters and is installed
// with the program's packages.
QFont LabelFont(double points);

class LabelPlanner {
public:
    // `device` is what the labels will be drawn on, for the fonts' measures.
    LabelPlanner(QSizeF label, LabelKind kind, int dotsPerInch, QString library, QPaintDevice *device);

    // Throws Exception when the label cannot hold the item's symbol at the printer's module,
    // naming the label's size and the symbol's; a spine text that does not fit comes back as
    // the plan's refusal.
    PlannedLabel Plan(const LabelItem &item) const;

private:
    double textWidth(const QString &text, double points) const;
    double lineHeight(double points) const;
    void planBarcode(const LabelItem &item, QRectF area, bool withLibrary, PlannedLabel &plan) const;
    // The largest size from kSpineLargest down to kSpineSmallest at which `lines` fit `area`.
    std::optional<double> spineSize(const QStringList &lines, QSizeF area) const;
    void planSpine(const QStringList &lines, QRectF area, PlannedLabel &plan) const;

    QSizeF label_;
    LabelKind kind_;
    int dotsPerInch_;
    QString library_;
    QPaintDevice *device_;
};

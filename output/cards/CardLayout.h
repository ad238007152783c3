#pragma once
// One book's card text laid out as ГОСТ 7.51-98 sets it. An author entry in the indented
// ("абзацная") form: the heading from the first vertical line, each paragraph from the second,
// the lines that go on from the first. A title entry in the hanging form: the title from the
// first vertical line, everything after it from the second. The tracing last; the shelf index
// (whole) and the author mark in the upper left corner. Text that does not fit goes on to
// continuation cards, each marked.

#include "CardText.h"

#include <QFont>
#include <QPointF>
#include <memory>
#include <vector>

class QPainter;
class QPaintDevice;
class QTextLayout;

class CardLayout {
public:
    // Lays the text out for `device`, whose resolution gives the units.
    CardLayout(const CardText &text, QPaintDevice *device);
    ~CardLayout();
    CardLayout(const CardLayout &) = delete;
    CardLayout &operator=(const CardLayout &) = delete;

    int CardCount() const { return int(cards_.size()); }
    // Draws card `index` (0 for the first) with its top left corner at `origin`, in device units.
    void Draw(QPainter &painter, int index, QPointF origin) const;

    // The texts that mark continuation: at the foot of a card that goes on, and at the top of
    // card `number` (2 and on) after the book's name. The wording of ГОСТ 7.51-98 for these
    // marks could not be read here; they follow the common practice of card catalogues.
    static QString ContinuedText();
    static QString CardNumberText(int number);

private:
    struct LineRef {
        int layout;
        int line;
    };
    double mm(double millimetres) const { return millimetres * dotsPerMm_; }
    std::unique_ptr<QTextLayout> laidOut(const QString &text, const QFont &font, double firstX,
                                         double restX) const;
    void layOutCorner();
    void drawCorner(QPainter &painter, QPointF origin) const;
    void drawMarks(QPainter &painter, int index, QPointF origin) const;

    QPaintDevice *device_;
    double dotsPerMm_;
    QFont font_, cornerFont_;
    double lineHeight_;
    double textTop_ = 0; // where the first line of the text begins
    CardText text_;
    std::vector<std::unique_ptr<QTextLayout>> layouts_;
    std::unique_ptr<QTextLayout> corner_;
    std::vector<std::vector<LineRef>> cards_; // the lines of each card, in order
};

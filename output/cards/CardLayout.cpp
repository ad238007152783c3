#include "CardLayout.h"

#include "CardGeometry.h"
#include "PrintedLines.h"

#include <QFontMetricsF>
#include <QPaintDevice>
#include <QPainter>
#include <QTextLayout>
#include <cmath>

using namespace CardGeometry;

namespace {

QFont cardFont(double points)
{
    // A serif face with Cyrillic that every workstation has (fonts-dejavu-core).
    QFont font(QStringLiteral("DejaVu Serif"));
    font.setPointSizeF(points);
    font.setStyleHint(QFont::Serif);
    return font;
}

// The smallest size the shelf index is set in to fit the upper left corner whole.
constexpr double kSmallestCornerPoints = 6.5;

} // namespace

CardLayout::CardLayout(const CardText &text, QPaintDevice *device)
    : device_(device), dotsPerMm_(device->logicalDpiX() / 25.4), font_(cardFont(9)), cornerFont_(cardFont(8)),
      text_(text)
{
    lineHeight_ = QFontMetricsF(font_, device_).lineSpacing();
    layOutCorner();
    if (!text_.heading.isEmpty()) {
        // The author entry: the heading from the first vertical line, each paragraph from the
        // second, its further lines back at the first.
        layouts_.push_back(laidOut(WithLineBreaksBound(text_.heading), font_, kFirstLine, kFirstLine));
        for (const QString &paragraph : text_.paragraphs)
            layouts_.push_back(laidOut(WithLineBreaksBound(paragraph), font_, kIndent, kFirstLine));
    } else {
        // The title entry, in the hanging form: the title from the first vertical line, every
        // further line and paragraph from the second.
        for (int p = 0; p < text_.paragraphs.size(); ++p)
            layouts_.push_back(laidOut(WithLineBreaksBound(text_.paragraphs[p]), font_,
                                       p == 0 ? kFirstLine : kIndent, kIndent));
    }
    if (!text_.tracing.isEmpty())
        layouts_.push_back(laidOut(WithLineBreaksBound(text_.tracing), font_, kIndent, kIndent));

    std::vector<LineRef> lines;
    for (int l = 0; l < int(layouts_.size()); ++l)
        for (int i = 0; i < layouts_[size_t(l)]->lineCount(); ++i)
            lines.push_back({l, i});

    // Each card has room for `capacity` lines; a card that goes on gives its last one to the mark
    // at its foot, and a continuation card its first one to the book's name and card number.
    const int capacity = std::max(3, int(std::floor((mm(kHeight - kBottom) - textTop_) / lineHeight_)));
    size_t next = 0;
    do {
        const bool continuation = !cards_.empty();
        const size_t room = size_t(capacity - (continuation ? 1 : 0));
        const size_t left = lines.size() - next;
        const size_t taken = left <= room ? left : room - 1;
        cards_.emplace_back(lines.begin() + std::ptrdiff_t(next),
                            lines.begin() + std::ptrdiff_t(next + taken));
        next += taken;
    } while (next < lines.size());
}

CardLayout::~CardLayout() = default;

QString CardLayout::ContinuedText()
{
    return QStringLiteral("(Продолж. см. на след. карт.)");
}

QString CardLayout::CardNumberText(int number)
{
    return QStringLiteral("Карт. %1").arg(number);
}

// The shelf index stands whole on one line, never broken inside its code: in the corner, in a
// smaller size where it must; one too long even then stands in its own size on a line of its own
// above the text.
// The author mark goes below it.
void CardLayout::layOutCorner()
{
    const double cornerWidth = mm(kCornerRight - kCornerLeft);
    while (cornerFont_.pointSizeF() > kSmallestCornerPoints &&
           QFontMetricsF(cornerFont_, device_).horizontalAdvance(text_.shelfIndex) > cornerWidth)
        cornerFont_.setPointSizeF(cornerFont_.pointSizeF() - 0.5);
    const bool ownLine =
        QFontMetricsF(cornerFont_, device_).horizontalAdvance(text_.shelfIndex) > cornerWidth;
    if (ownLine)
        cornerFont_ = cardFont(8);
    textTop_ = mm(kTop) + (ownLine ? lineHeight_ : 0);

    QString corner = text_.shelfIndex;
    if (!text_.authorMark.isEmpty())
        corner += (corner.isEmpty() ? QString() : QString(QChar::LineSeparator)) + text_.authorMark;
    corner_ = std::make_unique<QTextLayout>(corner, cornerFont_, device_);
    QTextOption option;
    option.setWrapMode(QTextOption::NoWrap);
    corner_->setTextOption(option);
    corner_->beginLayout();
    double y = 0;
    for (QTextLine line = corner_->createLine(); line.isValid(); line = corner_->createLine()) {
        line.setLineWidth(ownLine && y == 0 ? mm(kWidth - kRight - kCornerLeft) : cornerWidth);
        line.setPosition(QPointF(mm(kCornerLeft), y));
        // The author mark stands level with the first line of the text.
        y = y == 0 && ownLine ? lineHeight_ : y + line.height();
    }
    corner_->endLayout();
}

std::unique_ptr<QTextLayout> CardLayout::laidOut(const QString &text, const QFont &font, double firstX,
                                                 double restX) const
{
    auto layout = std::make_unique<QTextLayout>(text, font, device_);
    QTextOption option;
    option.setWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
    layout->setTextOption(option);
    layout->beginLayout();
    bool first = true;
    for (QTextLine line = layout->createLine(); line.isValid(); line = layout->createLine()) {
        const double x = first ? firstX : restX;
        line.setLineWidth(mm(kWidth - kRight - x));
        line.setPosition(QPointF(mm(x), 0));
        first = false;
    }
    layout->endLayout();
    return layout;
}

void CardLayout::drawCorner(QPainter &painter, QPointF origin) const
{
    corner_->draw(&painter, origin + QPointF(0, mm(kTop)));
}

void CardLayout::drawMarks(QPainter &painter, int index, QPointF origin) const
{
    painter.setFont(font_);
    const QFontMetricsF metrics(font_, device_);
    const double right = mm(kWidth - kRight);
    if (index > 0) {
        // The first line of a continuation card names the book and the card's number.
        const QString number = CardNumberText(index + 1);
        const double numberWidth = metrics.horizontalAdvance(number);
        const double nameWidth = right - mm(kFirstLine) - numberWidth - mm(3);
        const QString name = metrics.elidedText(text_.continuationName, Qt::ElideRight, nameWidth);
        const double baseline = textTop_ + metrics.ascent();
        painter.drawText(origin + QPointF(mm(kFirstLine), baseline), name);
        painter.drawText(origin + QPointF(right - numberWidth, baseline), number);
    }
    if (index + 1 < CardCount()) {
        const int lines = int(cards_[size_t(index)].size()) + (index > 0 ? 1 : 0);
        const double baseline = textTop_ + lines * lineHeight_ + metrics.ascent();
        const QString mark = ContinuedText();
        painter.drawText(origin + QPointF(right - metrics.horizontalAdvance(mark), baseline), mark);
    }
}

void CardLayout::Draw(QPainter &painter, int index, QPointF origin) const
{
    painter.save();
    painter.setPen(Qt::black);
    drawCorner(painter, origin);
    double y = textTop_ + (index > 0 ? lineHeight_ : 0);
    for (const LineRef &ref : cards_[size_t(index)]) {
        const QTextLine line = layouts_[size_t(ref.layout)]->lineAt(ref.line);
        line.draw(&painter, origin + QPointF(0, y - line.position().y()));
        y += lineHeight_;
    }
    drawMarks(painter, index, origin);
    painter.restore();
}

#include "RecordScrollBar.h"

#include <QContextMenuEvent>
#include <QGuiApplication>
#include <QMouseEvent>
#include <QStyleOptionSlider>
#include <QWheelEvent>
#include <algorithm>

namespace {

// A held arrow or page area acts again after half a second, then twenty times a second, as
// Qt's own scroll bars do.
constexpr int kFirstRepeatMs = 500;
constexpr int kRepeatMs = 50;

} // namespace

RecordScrollBar::RecordScrollBar(PlaceReader readPlace, QWidget *parent)
    : QScrollBar(Qt::Vertical, parent), readPlace_(std::move(readPlace))
{
}

// The bar as drawn: the range is the view's rows, a page is the rows shown, and the thumb stands
// at the current record, or where the user drags it.
void RecordScrollBar::initStyleOption(QStyleOptionSlider *option) const
{
    QScrollBar::initStyleOption(option);
    const RecordPlace place = readPlace_();
    option->minimum = 0;
    option->maximum = std::max(0, place.records - 1);
    option->pageStep = std::max(1, place.shownRows);
    option->singleStep = 1;
    const int position = dragging_ ? dragRecord_ : std::clamp(place.record, 0, option->maximum);
    option->sliderPosition = position;
    option->sliderValue = position;
    if (pressed_ != QStyle::SC_None) {
        option->activeSubControls = pressed_;
        option->state |= QStyle::State_Sunken;
    }
}

QStyleOptionSlider RecordScrollBar::styleOption() const
{
    QStyleOptionSlider option;
    initStyleOption(&option);
    return option;
}

QRect RecordScrollBar::PartRect(QStyle::SubControl part) const
{
    const QStyleOptionSlider option = styleOption();
    return style()->subControlRect(QStyle::CC_ScrollBar, &option, part, this);
}

void RecordScrollBar::act(QStyle::SubControl part)
{
    const RecordPlace place = readPlace_();
    switch (part) {
    case QStyle::SC_ScrollBarAddLine:
        emit MoveRequested(1);
        break;
    case QStyle::SC_ScrollBarSubLine:
        emit MoveRequested(-1);
        break;
    case QStyle::SC_ScrollBarAddPage:
        emit MoveRequested(std::max(1, place.shownRows));
        break;
    case QStyle::SC_ScrollBarSubPage:
        emit MoveRequested(-std::max(1, place.shownRows));
        break;
    case QStyle::SC_ScrollBarFirst:
        emit JumpRequested(0);
        break;
    case QStyle::SC_ScrollBarLast:
        emit JumpRequested(std::max(0, place.records - 1));
        break;
    default:
        break;
    }
}

// The record the thumb points to when its top edge stands `pixel` pixels down the bar.
int RecordScrollBar::recordAtThumbPosition(int pixel) const
{
    const QStyleOptionSlider option = styleOption();
    const QRect groove =
        style()->subControlRect(QStyle::CC_ScrollBar, &option, QStyle::SC_ScrollBarGroove, this);
    const QRect thumb =
        style()->subControlRect(QStyle::CC_ScrollBar, &option, QStyle::SC_ScrollBarSlider, this);
    return QStyle::sliderValueFromPosition(option.minimum, option.maximum, pixel - groove.top(),
                                           groove.height() - thumb.height(), option.upsideDown);
}

void RecordScrollBar::mousePressEvent(QMouseEvent *event)
{
    event->accept();
    if (event->button() != Qt::LeftButton || pressed_ != QStyle::SC_None)
        return;
    const QStyleOptionSlider option = styleOption();
    const QPoint at = event->position().toPoint();
    const QStyle::SubControl part = style()->hitTestComplexControl(QStyle::CC_ScrollBar, &option, at, this);
    if (part == QStyle::SC_None || part == QStyle::SC_ScrollBarGroove)
        return;
    pressed_ = part;
    pressPosition_ = at;
    if (part == QStyle::SC_ScrollBarSlider) {
        const QRect thumb = style()->subControlRect(QStyle::CC_ScrollBar, &option, part, this);
        dragging_ = true;
        dragRecord_ = option.sliderPosition;
        grabOffset_ = at.y() - thumb.top();
        update();
        return;
    }
    update();
    act(part);
    // The move may have shown a box, which took the release of the button.
    if (pressed_ != QStyle::SC_None)
        repeat_.start(kFirstRepeatMs, this);
}

void RecordScrollBar::mouseMoveEvent(QMouseEvent *event)
{
    event->accept();
    if (pressed_ == QStyle::SC_None)
        return;
    pressPosition_ = event->position().toPoint();
    if (!dragging_)
        return;
    const int record = recordAtThumbPosition(pressPosition_.y() - grabOffset_);
    if (record != dragRecord_) {
        dragRecord_ = record;
        update();
    }
}

// Letting go of the thumb makes the record it points to current; the view follows only then.
void RecordScrollBar::mouseReleaseEvent(QMouseEvent *event)
{
    event->accept();
    if (event->button() != Qt::LeftButton || pressed_ == QStyle::SC_None)
        return;
    const bool dropped = dragging_;
    const int record = dragRecord_;
    endPress();
    if (dropped)
        emit JumpRequested(record);
}

// Each notch of the wheel is one record, as the grid's own wheel goes; the view's wheel turns come
// here too.
void RecordScrollBar::wheelEvent(QWheelEvent *event)
{
    const QPoint turn = event->angleDelta();
    if (std::abs(turn.x()) > std::abs(turn.y())) {
        event->ignore();
        return;
    }
    event->accept();
    if (wheelRest_ != 0 && (wheelRest_ > 0) != (turn.y() > 0))
        wheelRest_ = 0;
    wheelRest_ += turn.y();
    const int notches = wheelRest_ / QWheelEvent::DefaultDeltasPerStep;
    wheelRest_ -= notches * QWheelEvent::DefaultDeltasPerStep;
    if (notches != 0)
        emit MoveRequested(-notches);
}

// A held arrow or page area goes on acting while the pointer stays over it.
void RecordScrollBar::timerEvent(QTimerEvent *event)
{
    if (event->timerId() != repeat_.timerId()) {
        QScrollBar::timerEvent(event);
        return;
    }
    repeat_.stop();
    // A box shown by an earlier move took the release of the button.
    if (!(QGuiApplication::mouseButtons() & Qt::LeftButton)) {
        endPress();
        return;
    }
    const QStyleOptionSlider option = styleOption();
    const QStyle::SubControl under =
        style()->hitTestComplexControl(QStyle::CC_ScrollBar, &option, pressPosition_, this);
    if (under == pressed_)
        act(pressed_);
    if (pressed_ != QStyle::SC_None)
        repeat_.start(kRepeatMs, this);
}

// Qt's menu of the bar would scroll rows behind the current record's back; the bar has none.
void RecordScrollBar::contextMenuEvent(QContextMenuEvent *event)
{
    event->accept();
}

void RecordScrollBar::hideEvent(QHideEvent *event)
{
    endPress();
    QScrollBar::hideEvent(event);
}

void RecordScrollBar::endPress()
{
    pressed_ = QStyle::SC_None;
    dragging_ = false;
    repeat_.stop();
    update();
}

#pragma once
// The grid's vertical scroll bar, which goes through records rather than rows: its thumb stands
// at the current record's place in the view, and its arrows, its page areas, a drag of its thumb
// and the mouse wheel ask for the current record to move. The view moves only by following the
// current record.

#include <QBasicTimer>
#include <QScrollBar>
#include <QStyle>
#include <functional>

// Where the current record stands: its row, the number of rows in the view, and how many rows
// the grid shows at once (a page). `record` is -1 when there is no current record.
struct RecordPlace {
    int record = -1;
    int records = 0;
    int shownRows = 1;
};

// The item view still scrolls by the bar's value, as every Qt item view does: value() and the
// range are the view's top row and how far it can scroll. What the bar draws and what the user
// does with it are about records: it is drawn from the RecordPlace its owner reports, and each
// action of the user becomes a request, which the owner carries out by moving the current record.
class RecordScrollBar : public QScrollBar {
    Q_OBJECT
public:
    using PlaceReader = std::function<RecordPlace()>;

    explicit RecordScrollBar(PlaceReader readPlace, QWidget *parent = nullptr);

    // Where a part of the bar (an arrow, a page area, the thumb, the groove) is drawn now, in the
    // bar's own coordinates.
    QRect PartRect(QStyle::SubControl part) const;

signals:
    // Move the current record by this many rows (negative: towards the first).
    void MoveRequested(int distance);
    // Make this row the current record.
    void JumpRequested(int record);

protected:
    void initStyleOption(QStyleOptionSlider *option) const override;
    void mousePressEvent(QMouseEvent *event) override;
    void mouseMoveEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;
    void wheelEvent(QWheelEvent *event) override;
    void timerEvent(QTimerEvent *event) override;
    void contextMenuEvent(QContextMenuEvent *event) override;
    void hideEvent(QHideEvent *event) override;

private:
    QStyleOptionSlider styleOption() const;
    void act(QStyle::SubControl part);
    int recordAtThumbPosition(int pixel) const;
    void endPress();

    PlaceReader readPlace_;
    // The part under a held mouse button, acted on again while the button is held over it.
    QStyle::SubControl pressed_ = QStyle::SC_None;
    QPoint pressPosition_;
    QBasicTimer repeat_;
    // While the thumb is dragged: where in the thumb it was grabbed, and the record it points to.
    bool dragging_ = false;
    int grabOffset_ = 0;
    int dragRecord_ = 0;
    // Wheel turns smaller than one notch, kept until they add up to one.
    int wheelRest_ = 0;
};

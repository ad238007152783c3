#pragma once
// The indicator column left of the grid's data columns: a narrow, button-faced strip that marks
// the current record with an arrow while browsing, an I-beam while the record is being edited
// and an asterisk while it is a new record. It is the view's vertical header, so it draws only
// the rows on screen and keeps nothing per row.

#include <QHeaderView>

class IndicatorColumn : public QHeaderView {
    Q_OBJECT
public:
    static constexpr int Width = 12;

    explicit IndicatorColumn(QWidget *parent = nullptr);
    QSize sizeHint() const override;

protected:
    void paintSection(QPainter *painter, const QRect &rect, int logicalIndex) const override;

private:
    void paintArrow(QPainter &painter, const QRect &rect) const;
    void paintEditMark(QPainter &painter, const QRect &rect) const;
    void paintInsertMark(QPainter &painter, const QRect &rect) const;
};

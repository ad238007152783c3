// Keys and placement shared by the modal windows.

#include "ModalForm.h"

#include <QKeyEvent>
#include <algorithm>

void TModalForm::keyPressEvent(QKeyEvent *event)
{
    if (event->matches(QKeySequence::Cancel)) {
        event->accept();
        return;
    }
    QDialog::keyPressEvent(event);
}

QPoint CentredPosition(const QRect &area, const QSize &outer, const QRect &bounds)
{
    // A window 401 pixels wide in an area 1920 wide starting at 0 lands at 759; one wider than the
    // area gets a negative offset, which bounds limits.
    return {std::max(bounds.left(), area.left() + (area.width() - outer.width()) / 2),
            std::max(bounds.top(), area.top() + (area.height() - outer.height()) / 2)};
}

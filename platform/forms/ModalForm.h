#pragma once
// The common ground of the program's modal windows: shown with ShowModal, which returns when the
// window closes, and never closed by Escape (none of them has a cancel button; the title bar's
// close box still closes them).

#include <QDialog>

class TModalForm : public QDialog {
    Q_OBJECT
public:
    using QDialog::QDialog;

    // Shows the window modally and returns when it has been closed, with its result.
    int ShowModal() { return exec(); }

protected:
    void keyPressEvent(QKeyEvent *event) override;
};

// Where a window of outer size `outer` stands centred in `area`: half the difference of the
// extents, the fraction dropped, and never above or left of `bounds` (the desktop).
QPoint CentredPosition(const QRect &area, const QSize &outer, const QRect &bounds);

#pragma once
// The common behaviour of the program's modal dialogs (the help window and the about box):
// a fixed dialog frame with only a close box, centred on the screen at the first showing and
// later shown where it was left, and no closing by Escape.

#include <QDialog>
#include <QFont>

class TDialogForm : public QDialog {
    Q_OBJECT
public:
    explicit TDialogForm(QWidget *parent = nullptr);

    // Shows the dialog modally and returns when it has been closed, with its result.
    int ShowModal() { return exec(); }

    void setVisible(bool visible) override;

protected:
    void keyPressEvent(QKeyEvent *event) override;

private:
    void centreOnScreen();

    bool placed_ = false;
};

// The typeface of the dialogs. Their layouts are fixed in pixels, so the text is sized in
// pixels too and keeps fitting the layout whatever the screen's resolution.
QFont DialogFont(int pixelSize, bool bold = false);

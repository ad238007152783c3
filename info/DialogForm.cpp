// Placement, frame and keys of the program's modal dialogs.

#include "DialogForm.h"

#include <QGuiApplication>
#include <QKeyEvent>
#include <QScreen>

TDialogForm::TDialogForm(QWidget *parent) : QDialog(parent)
{
    setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint);
    QPalette background = palette();
    background.setColor(QPalette::Window, background.color(QPalette::Button));
    setPalette(background);
}

// An explicit position (move) also stops QDialog from centring the window over another one
// at each showing; after the first showing the window keeps wherever the user left it.
void TDialogForm::setVisible(bool visible)
{
    if (visible && !placed_) {
        centreOnScreen();
        placed_ = true;
    }
    QDialog::setVisible(visible);
}

// The window is centred with its frame where the native window knows the frame before it is
// first shown; where the frame appears only later, the client area is what is centred.
void TDialogForm::centreOnScreen()
{
    const QScreen *screen = QGuiApplication::primaryScreen();
    if (!screen)
        return;
    winId();
    const QRect area = screen->geometry();
    const QSize outer = frameGeometry().size();
    move(area.x() + (area.width() - outer.width()) / 2, area.y() + (area.height() - outer.height()) / 2);
}

// The dialogs have no cancel button, so Escape is not bound to closing them.
void TDialogForm::keyPressEvent(QKeyEvent *event)
{
    if (event->matches(QKeySequence::Cancel)) {
        event->accept();
        return;
    }
    QDialog::keyPressEvent(event);
}

QFont DialogFont(int pixelSize, bool bold)
{
    QFont font(QStringLiteral("MS Sans Serif"));
    font.setPixelSize(pixelSize);
    font.setBold(bold);
    return font;
}

// Placement and frame of the fixed dialogs.

#include "DialogForm.h"

#include <QGuiApplication>
#include <QScreen>

TDialogForm::TDialogForm(QWidget *parent) : TModalForm(parent)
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
    TModalForm::setVisible(visible);
}

// The window is centred with its frame where the native window knows the frame before it is
// first shown; where the frame appears only later, the client area is what is centred.
void TDialogForm::centreOnScreen()
{
    const QScreen *screen = QGuiApplication::primaryScreen();
    if (!screen)
        return;
    winId();
    move(CentredPosition(screen->geometry(), frameGeometry().size(), screen->virtualGeometry()));
}

#include "MessageBoxes.h"

#include <QGuiApplication>
#include <QMessageBox>
#include <QPushButton>
#include <QScreen>
#include <QShowEvent>

namespace {

MessageBoxResponder &responder()
{
    static MessageBoxResponder instance;
    return instance;
}

QMessageBox::Icon iconFor(unsigned style)
{
    switch (style & MB_ICONMASK) {
    case MB_ICONERROR:
        return QMessageBox::Critical;
    case MB_ICONQUESTION:
        return QMessageBox::Question;
    case MB_ICONWARNING:
        return QMessageBox::Warning;
    case MB_ICONINFORMATION:
        return QMessageBox::Information;
    default:
        return QMessageBox::NoIcon;
    }
}

// A message box stands in the middle of the screen, not over the window it belongs to; it stays
// modal over that window all the same.
class ScreenCentredBox : public QMessageBox {
public:
    using QMessageBox::QMessageBox;

protected:
    // QMessageBox takes its final size and QDialog its place over the owner here; the box then
    // moves before it appears.
    void showEvent(QShowEvent *event) override
    {
        QMessageBox::showEvent(event);
        if (event->spontaneous())
            return;
        const QScreen *screen = parentWidget() ? parentWidget()->screen() : QGuiApplication::primaryScreen();
        if (!screen)
            return;
        const QRect area = screen->availableGeometry();
        const QSize outer = frameGeometry().size();
        move(area.x() + (area.width() - outer.width()) / 2, area.y() + (area.height() - outer.height()) / 2);
    }
};

} // namespace

void SetMessageBoxResponder(MessageBoxResponder r)
{
    responder() = std::move(r);
}

int ShowMessageBox(const MessageBoxRequest &request)
{
    if (responder())
        return responder()(request);

    ScreenCentredBox box(iconFor(request.style), request.caption, request.text, QMessageBox::NoButton,
                         request.owner);
    QPushButton *first = nullptr;
    QPushButton *second = nullptr;
    QPushButton *cancel = nullptr;
    int firstAnswer = IDOK;
    int secondAnswer = IDCANCEL;
    switch (request.style & MB_TYPEMASK) {
    case MB_OKCANCEL:
        first = box.addButton(QMessageBox::Ok);
        second = box.addButton(QMessageBox::Cancel);
        break;
    case MB_YESNO:
        first = box.addButton(QMessageBox::Yes);
        second = box.addButton(QMessageBox::No);
        firstAnswer = IDYES;
        secondAnswer = IDNO;
        break;
    case MB_YESNOCANCEL:
        // The question before changes are thrown away: Escape and the close box cancel, as
        // "Отмена" does, and nothing is lost.
        first = box.addButton(QMessageBox::Yes);
        second = box.addButton(QMessageBox::No);
        cancel = box.addButton(QMessageBox::Cancel);
        firstAnswer = IDYES;
        secondAnswer = IDNO;
        break;
    default:
        first = box.addButton(QMessageBox::Ok);
        break;
    }
    box.setDefaultButton((request.style & MB_DEFBUTTON2) && second ? second : first);
    box.setEscapeButton(cancel ? cancel : second ? second : first);
    box.exec();
    if (cancel && box.clickedButton() != first && box.clickedButton() != second)
        return IDCANCEL;
    if (second && box.clickedButton() == second)
        return secondAnswer;
    if (second && box.clickedButton() != first)
        return IDCANCEL;
    return firstAnswer;
}

#include "MessageBoxes.h"

#include <QMessageBox>
#include <QPushButton>

namespace {

MessageBoxResponder &responder()
{
    static MessageBoxResponder instance;
    return instance;
}

QMessageBox::Icon iconFor(unsigned style)
{
    switch (style & MB_ICONMASK) {
    case MB_ICONERROR: return QMessageBox::Critical;
    case MB_ICONQUESTION: return QMessageBox::Question;
    case MB_ICONWARNING: return QMessageBox::Warning;
    case MB_ICONINFORMATION: return QMessageBox::Information;
    default: return QMessageBox::NoIcon;
    }
}

} // namespace

void SetMessageBoxResponder(MessageBoxResponder r)
{
    responder() = std::move(r);
}

int ShowMessageBox(const MessageBoxRequest &request)
{
    if (responder())
        return responder()(request);

    QMessageBox box(iconFor(request.style), request.caption, request.text, QMessageBox::NoButton,
                    request.owner);
    QPushButton *first = nullptr;
    QPushButton *second = nullptr;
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
    default:
        first = box.addButton(QMessageBox::Ok);
        break;
    }
    box.setDefaultButton((request.style & MB_DEFBUTTON2) && second ? second : first);
    box.setEscapeButton(second ? second : first);
    box.exec();
    if (second && box.clickedButton() == second)
        return secondAnswer;
    if (second && box.clickedButton() != first)
        return IDCANCEL;
    return firstAnswer;
}

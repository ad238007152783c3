#pragma once
// Every modal message box of the program goes through ShowMessageBox, so that tests can see
// and answer each box (SetMessageBoxResponder) instead of blocking on a modal loop.
// Styles and answers use the familiar MB_* and ID* values, which the callers pass around.

#include <QString>
#include <functional>

class QWidget;

enum MessageBoxStyle : unsigned {
    MB_OK = 0x0000,
    MB_OKCANCEL = 0x0001,
    MB_YESNOCANCEL = 0x0003,
    MB_YESNO = 0x0004,
    MB_ICONERROR = 0x0010,
    MB_ICONQUESTION = 0x0020,
    MB_ICONWARNING = 0x0030,
    MB_ICONINFORMATION = 0x0040,
    MB_DEFBUTTON2 = 0x0100,
    MB_TASKMODAL = 0x2000,
};
constexpr unsigned MB_TYPEMASK = 0x000F;
constexpr unsigned MB_ICONMASK = 0x00F0;

enum MessageBoxAnswer : int { IDOK = 1, IDCANCEL = 2, IDYES = 6, IDNO = 7 };

struct MessageBoxRequest {
    QString text;
    QString caption;
    unsigned style = MB_OK;
    QWidget *owner = nullptr;
};

// Answers a box in place of the user; returns one of MessageBoxAnswer.
using MessageBoxResponder = std::function<int(const MessageBoxRequest &)>;

// Installs a responder (an empty function restores the real, modal boxes).
void SetMessageBoxResponder(MessageBoxResponder responder);

// Shows a modal box (or hands it to the responder) and returns the answer.
// Closing the box without a button counts as Cancel where there is one, else OK.
int ShowMessageBox(const MessageBoxRequest &request);

#pragma once
// The print dialog of the program's own windows (cards, lists): the printer and the number of
// copies, chosen before a document is printed, as a user expects of a window that prints. Like
// the message boxes it goes through one seam, so that tests answer it (SetPrintDialogResponder)
// instead of blocking on a modal loop.

#include <QString>
#include <functional>
#include <optional>

class QWidget;

struct PrintChoice {
    QString printer; // the print system's name of the queue
    int copies = 1;
};

struct PrintDialogRequest {
    QString title; // what is printed: "Каталожные карточки"
    QWidget *owner = nullptr;
};

// Answers the dialog in place of the user; nothing means the user cancelled.
using PrintDialogResponder = std::function<std::optional<PrintChoice>(const PrintDialogRequest &)>;

// Installs a responder (an empty function restores the real dialog).
void SetPrintDialogResponder(PrintDialogResponder responder);

// Shows the print dialog, the default printer chosen, and returns the user's choice; nothing when
// the dialog was cancelled. Throws Exception when the print system offers no printer at all.
std::optional<PrintChoice> AskPrintChoice(const PrintDialogRequest &request);

#pragma once
// The buttons of a window that makes a document: "Сохранить в PDF…", "Печать" and "Закрыть"
// (pdfButton, printButton, closeButton), each handler run guarded, so that a failure is shown in
// the error box and the window stays.

#include <QDialogButtonBox>
#include <functional>

class QDialog;

QDialogButtonBox *DocumentButtons(QDialog *dialog, std::function<void()> save, std::function<void()> print);

#pragma once
// The contact link: asks the desktop to open a new e-mail message to the contact address in
// whatever mail program is registered for mailto: links.

#include <QString>

class QWidget;

// "mailto:" and the contact address, with nothing after it.
QString ContactLink();

// Hands the link to the desktop; owner is the window the request comes from. Whether a mail
// program opens is not examined, and nothing is shown when none does.
void WriteLetter(QWidget *owner);

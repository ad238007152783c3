#pragma once
// The contact link: asks the desktop to open a new e-mail message to the contact address in
// whatever mail program is registered for mailto: links.

#include <QString>

class QWidget;

// The one e-mail address shown in the about box and written to by both mail links, set when
// the program is built (the CMake cache variable TOMARIY_CONTACT_ADDRESS).
QString ContactAddress();

// "mailto:" and the contact address, with nothing after it.
QString ContactLink();

// Hands the link to the desktop; owner is the window the request comes from. Whether a mail
// program opens is not examined, and nothing is shown when none does.
void WriteLetter(QWidget *owner);

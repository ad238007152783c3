#pragma once
// Asking the desktop to open a document or a link, with the arguments of the familiar shell
// "open" call. Nothing is ever run as a command line: the target is always handed over as a URL.

#include <QString>

class QWidget;

// The ways a started program's window may first be shown, as callers pass them.
enum ShowCommand : int { SW_HIDE = 0, SW_SHOWNORMAL = 1 };

// Opens file with the program the desktop has for it. file is a link with a scheme
// ("mailto:someone@example.org", "https://...") or a local path; a relative path is taken from
// directory, or from the current directory when directory is empty. verb must be "open" or
// empty (the default verb); params must be empty, since a document or link takes no command-line
// parameters. A missing local file is not handed over.
//
// owner and showCommand are accepted and not used: the desktop parents its own messages, and a
// program it starts is always shown normally, never hidden.
//
// Returns whether the desktop accepted the request; what the started program then does is not seen.
bool ShellExecute(QWidget *owner, const QString &verb, const QString &file, const QString &params,
                  const QString &directory, int showCommand);

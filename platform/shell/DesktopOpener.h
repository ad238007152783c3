#pragma once
// Opening a local file in the desktop's program for its type by starting the desktop's opener
// (xdg-open) directly, without a shell, and watching how the opener ends for a few seconds, so
// that a file nothing could open is reported instead of silently lost.

#include <QString>
#include <functional>

struct DesktopOpenerOptions {
    // The opener program, found on the PATH; it is given the file's path as its one argument.
    QString program = QStringLiteral("xdg-open");
    // How long the opener is watched. An opener still running then has started the program
    // (some run it in the foreground) and counts as a success; it is left running.
    int watchMilliseconds = 5000;
};

// Starts the opener for `path` and returns at once. `onFailure` runs later, from the event
// loop, when the opener cannot be started, or ends within the watch time by a signal or with
// an exit status other than 0; it never runs from inside this call, so a command that opens a
// file has ended (and restored its cursor) before anything is reported.
void OpenWithDesktop(const QString &path, const DesktopOpenerOptions &options,
                     std::function<void()> onFailure);

// How many openers started by OpenWithDesktop are still running; lets a caller wait for them.
int RunningDesktopOpeners();

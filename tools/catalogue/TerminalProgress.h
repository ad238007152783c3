#pragma once
// A progress bar on the terminal for long work, drawn on standard error only when that is a
// terminal, so pipes, logs and tests get no control characters.

#include "catalogue/ImportTypes.h"

class TerminalProgress {
public:
    TerminalProgress();
    ~TerminalProgress(); // clears the bar's line, so the next message starts clean

    // The callback for the maintenance functions; empty when standard error is no terminal.
    Progress Callback();

private:
    bool onTerminal_;
    bool drawn_ = false;
    int shownPercent_ = -1;
};

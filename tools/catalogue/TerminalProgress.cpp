#include "TerminalProgress.h"

#include <algorithm>
#include <cstdio>
#include <unistd.h>

namespace {

constexpr int kBarWidth = 40;

} // namespace

TerminalProgress::TerminalProgress() : onTerminal_(isatty(STDERR_FILENO) == 1) {}

TerminalProgress::~TerminalProgress()
{
    if (drawn_)
        std::fputs("\r\033[K", stderr);
}

Progress TerminalProgress::Callback()
{
    if (!onTerminal_)
        return {};
    return [this](qint64 done, qint64 total) {
        const int percent = total > 0 ? int(std::clamp<qint64>(done * 100 / total, 0, 100)) : 100;
        if (percent == shownPercent_)
            return;
        shownPercent_ = percent;
        drawn_ = true;
        const int filled = percent * kBarWidth / 100;
        std::fprintf(stderr, "\r[%.*s%*s] %3d%%", filled, "########################################",
                     kBarWidth - filled, "", percent);
        std::fflush(stderr);
    };
}

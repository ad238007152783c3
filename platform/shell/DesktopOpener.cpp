// Starting the desktop's opener with QProcess and turning its ending into a success or a failure.

#include "DesktopOpener.h"

#include <QDeadlineTimer>
#include <QProcess>
#include <set>

namespace {

// Openers still running. A QProcess destroyed while its program runs kills that program, and
// an opener that runs the spreadsheet program in the foreground must outlive this one's end,
// so a running opener is never destroyed: it stays here until it ends by itself.
std::set<QProcess *> &runningOpeners()
{
    static std::set<QProcess *> openers;
    return openers;
}

void forget(QProcess *opener)
{
    runningOpeners().erase(opener);
    opener->deleteLater();
}

} // namespace

void OpenWithDesktop(const QString &path, const DesktopOpenerOptions &options,
                     std::function<void()> onFailure)
{
    auto *opener = new QProcess;
    opener->setProgram(options.program);
    opener->setArguments({path});
    // The opener's messages go where this program's own go; it reads nothing.
    opener->setProcessChannelMode(QProcess::ForwardedChannels);
    opener->setStandardInputFile(QProcess::nullDevice());
    runningOpeners().insert(opener);

    const QDeadlineTimer watch(options.watchMilliseconds);
    // Queued, so that a start that fails at once is still reported from the event loop.
    QObject::connect(
        opener, &QProcess::errorOccurred, opener,
        [opener, onFailure](QProcess::ProcessError error) {
            if (error != QProcess::FailedToStart)
                return;
            forget(opener);
            if (onFailure)
                onFailure();
        },
        Qt::QueuedConnection);
    QObject::connect(opener, &QProcess::finished, opener,
                     [opener, onFailure, watch](int exitCode, QProcess::ExitStatus status) {
                         forget(opener);
                         const bool failed = status != QProcess::NormalExit || exitCode != 0;
                         if (failed && !watch.hasExpired() && onFailure)
                             onFailure();
                     });
    opener->start();
}

int RunningDesktopOpeners()
{
    return int(runningOpeners().size());
}

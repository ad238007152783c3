#pragma once
// Stands in for the desktop's opener (xdg-open) in tests: a small program in a temporary folder
// that notes each path it is asked to open and ends with a chosen exit status.

#include "platform/shell/DesktopOpener.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>

class FakeOpener {
public:
    explicit FakeOpener(int exitStatus = 0)
    {
        script_ = folder_.filePath(QStringLiteral("opener"));
        log_ = folder_.filePath(QStringLiteral("opened.txt"));
        QFile file(script_);
        if (file.open(QIODevice::WriteOnly)) {
            file.write(QStringLiteral("#!/bin/sh\nprintf '%s\\n' \"$*\" >> '%1'\nexit %2\n")
                           .arg(log_)
                           .arg(exitStatus)
                           .toUtf8());
            file.close();
        }
        file.setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
    }

    // Watched for long enough that a slow machine still sees a failing run end.
    DesktopOpenerOptions Options() const { return {script_, 60000}; }

    // The paths the opener was given, one per run, after every opener started has ended and
    // the event loop has shown what their ending brought.
    QStringList Opened() const
    {
        if (!WaitForOpeners())
            qWarning("FakeOpener: an opener is still running");
        QFile file(log_);
        if (!file.open(QIODevice::ReadOnly))
            return {};
        return QString::fromUtf8(file.readAll()).split(u'\n', Qt::SkipEmptyParts);
    }

    // Waits for every opener to end, then lets the event loop show what came of it (a box
    // may take two rounds: the opener's ending, then the box it queues).
    [[nodiscard]] static bool WaitForOpeners()
    {
        const bool ended = QTest::qWaitFor([] { return RunningDesktopOpeners() == 0; }, 10000);
        for (int round = 0; round < 3; ++round) {
            QCoreApplication::sendPostedEvents();
            QCoreApplication::processEvents();
        }
        return ended;
    }

private:
    QTemporaryDir folder_;
    QString script_;
    QString log_;
};

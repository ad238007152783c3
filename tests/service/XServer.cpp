#include "XServer.h"

#include <QStandardPaths>
#include <unistd.h>

XServer::XServer()
{
    const QString xvfb = QStandardPaths::findExecutable(QStringLiteral("Xvfb"));
    if (xvfb.isEmpty()) {
        why_ = QStringLiteral("Xvfb is missing (xvfb): scripts/install-deps.sh --tests installs it");
        return;
    }
    // Xvfb writes the display number it took to the descriptor named by -displayfd: here its
    // standard output, read through the pipe.
    process_.setProgram(xvfb);
    process_.setArguments({QStringLiteral("-displayfd"), QStringLiteral("1"), QStringLiteral("-nolisten"),
                           QStringLiteral("tcp"), QStringLiteral("-screen"), QStringLiteral("0"),
                           QStringLiteral("1280x1024x24")});
    process_.setStandardErrorFile(QProcess::nullDevice());
    process_.start();
    QByteArray number;
    while (!number.contains('\n') && process_.waitForReadyRead(10000))
        number += process_.readAllStandardOutput();
    number = number.trimmed();
    if (number.isEmpty()) {
        why_ = QStringLiteral("Xvfb did not start");
        process_.kill();
        process_.waitForFinished();
        return;
    }
    qputenv("DISPLAY", ":" + number);
    qputenv("QT_QPA_PLATFORM", "xcb");
    started_ = true;
}

XServer::~XServer()
{
    if (process_.state() != QProcess::NotRunning) {
        process_.terminate();
        if (!process_.waitForFinished(5000))
            process_.kill();
        process_.waitForFinished();
    }
}

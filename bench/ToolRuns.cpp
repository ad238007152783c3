#include "ToolRuns.h"

#include <QElapsedTimer>
#include <QFile>
#include <QProcess>

void WriteBenchFile(const QString &path, const QByteArray &bytes)
{
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly) || file.write(bytes) != bytes.size())
        qFatal("cannot write %s", qPrintable(path));
}

double ToolSeconds(const QString &tool, const QStringList &arguments)
{
    QProcess run;
    QElapsedTimer timer;
    timer.start();
    run.start(tool, arguments);
    if (!run.waitForFinished(600000) || run.exitCode() != 0)
        qFatal("%s failed: %s", qPrintable(arguments.join(u' ')), run.readAllStandardError().constData());
    return double(timer.nsecsElapsed()) / 1e9;
}

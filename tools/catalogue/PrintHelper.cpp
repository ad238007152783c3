// The tool's side of cards and list: the command line goes whole to tomariy-catalogue-print beside
// the tool, whose output and exit code are the command's own.

#include "Commands.h"

#include "catalogue/ImportTypes.h"
#include "catalogue/Messages.h"

#include <QCoreApplication>
#include <QDir>
#include <QProcess>

int RunInPrintHelper(const QStringList &words)
{
    const QString program =
        QDir(QCoreApplication::applicationDirPath()).filePath(QStringLiteral("tomariy-catalogue-print"));
    QProcess helper;
    helper.setProcessChannelMode(QProcess::ForwardedChannels);
    helper.setInputChannelMode(QProcess::ForwardedInputChannel);
    helper.start(program, words);
    if (!helper.waitForStarted(-1))
        throw Exception(Tr(Msg::PrintHelperMissing).arg(program, helper.errorString()));
    helper.waitForFinished(-1);
    if (helper.exitStatus() != QProcess::NormalExit)
        throw Exception(Tr(Msg::PrintHelperMissing).arg(program, helper.errorString()));
    return helper.exitCode();
}

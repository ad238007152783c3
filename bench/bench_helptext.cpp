// Loading large help files: 16 MB of empty RTF paragraphs (\par) and 16 MB of short plain-text
// lines, read into a bare document and into the help window's text area, beside Qt's own
// QTextDocument::setPlainText of the same text. Each case runs in a child process of its own, so
// that its peak memory is its own.
// Usage: bench_helptext [MEGABYTES]   (default 16)

#include "ResidentMemory.h"
#include "platform/richedit/TRichEdit.h"
#include "platform/richtext/PlainText.h"
#include "platform/richtext/TextDocumentLoader.h"

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <QTextDocument>

#include <cstdio>
#include <fstream>
#include <string>

namespace {

// Kilobytes of this process at its peak (VmHWM).
long peakKb()
{
    std::ifstream status("/proc/self/status");
    std::string line;
    while (std::getline(status, line))
        if (line.rfind("VmHWM:", 0) == 0)
            return std::stol(line.substr(6));
    return 0;
}

QByteArray paragraphs(qsizetype bytes)
{
    QByteArray rtf = "{\\rtf1\\ansi ";
    rtf += QByteArray("\\par\n").repeated((bytes - rtf.size() - 1) / 5);
    rtf += '}';
    return rtf;
}

QByteArray plainLines(qsizetype bytes)
{
    QByteArray text;
    text.reserve(bytes + 32);
    for (int i = 0; text.size() < bytes; ++i)
        text += QStringLiteral("Строка %1\n").arg(i, 7, 10, QLatin1Char('0')).toUtf8();
    return text;
}

// The text a plain document of the same content holds: one empty line per \par.
QString sameText(const QString &kind, const QByteArray &bytes)
{
    if (kind == u"par")
        return QString(int(bytes.count("\\par")), u'\n');
    return DecodePlainText(bytes);
}

// Runs one case in this process and prints "seconds peak-MB".
int runCase(const QString &kind, const QString &how, const QString &file)
{
    QFile input(file);
    if (!input.open(QIODevice::ReadOnly))
        return 1;
    const QByteArray bytes = input.readAll();
    input.close();
    const long before = residentKb();
    QElapsedTimer timer;
    timer.start();
    if (how == u"setPlainText") {
        const QString text = sameText(kind, bytes);
        timer.restart();
        QTextDocument document;
        document.setPlainText(text);
    } else if (how == u"document") {
        QTextDocument document;
        LoadTextDocument(bytes, document);
    } else {
        // The help window's text area, on screen: the load, then its first screen drawn. The rest
        // is laid out in steps from the event loop, the window answering between them.
        TRichEdit edit;
        edit.resize(297, 281);
        edit.show();
        QCoreApplication::processEvents();
        timer.restart();
        edit.LoadFromFile(file);
        std::printf("%.3f ", timer.nsecsElapsed() / 1e9);
        QCoreApplication::processEvents();
        edit.viewport()->grab();
    }
    std::printf("%.3f %.0f\n", timer.nsecsElapsed() / 1e9, (peakKb() - before) / 1024.0);
    return 0;
}

} // namespace

int main(int argc, char **argv)
{
    QApplication app(argc, argv);
    std::setvbuf(stdout, nullptr, _IOLBF, 0);
    const QStringList args = app.arguments();
    if (args.size() == 5 && args[1] == u"--case")
        return runCase(args[2], args[3], args[4]);

    const int megabytes = args.size() > 1 ? args[1].toInt() : 16;
    const qsizetype bytes = qsizetype(megabytes) * 1024 * 1024;
    QTemporaryDir folder;
    const QString parFile = folder.filePath("par.rtf");
    const QString plainFile = folder.filePath("plain.txt");
    for (const auto &[path, content] :
         {std::pair{parFile, paragraphs(bytes)}, std::pair{plainFile, plainLines(bytes)}}) {
        QFile file(path);
        if (!file.open(QIODevice::WriteOnly) || file.write(content) != content.size())
            return 1;
    }

    std::printf("help text of %d MB: seconds, peak memory above the file read in (MB)\n", megabytes);
    for (const auto &[kind, file] :
         {std::pair{QStringLiteral("par"), parFile}, std::pair{QStringLiteral("plain"), plainFile}}) {
        std::printf("%s\n", kind == u"par" ? "16 MB of \\par in RTF" : "16 MB of short plain-text lines");
        for (const QString &how :
             {QStringLiteral("setPlainText"), QStringLiteral("document"), QStringLiteral("window")}) {
            QProcess child;
            child.setProcessChannelMode(QProcess::ForwardedErrorChannel);
            child.start(QCoreApplication::applicationFilePath(), {"--case", kind, how, file});
            child.waitForFinished(-1);
            const QStringList figures =
                QString::fromLatin1(child.readAllStandardOutput()).split(u' ', Qt::SkipEmptyParts);
            if (how == u"window" && figures.size() == 3) {
                std::printf("  help window: loaded in %s s, first screen drawn after %.3f s, %s MB\n",
                            qPrintable(figures[0]), figures[1].toDouble(), qPrintable(figures[2].trimmed()));
            } else if (figures.size() == 2) {
                const char *label = how == u"setPlainText" ? "QTextDocument::setPlainText (baseline)"
                                                           : "reader into a document";
                std::printf("  %-40s %s s, %s MB\n", label, qPrintable(figures[0]),
                            qPrintable(figures[1].trimmed()));
            } else {
                std::printf("  %s: failed\n", qPrintable(how));
            }
        }
    }
    return 0;
}

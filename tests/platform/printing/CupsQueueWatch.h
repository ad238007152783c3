#pragma once
// Test support for printing through a real cups-pdf queue: where its PDF files arrive, the
// queue's resolution, and waiting until a job has left the queue and its file is complete.

#include "platform/printing/PrintScale.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QRegularExpression>
#include <QSet>
#include <QString>
#include <optional>

inline QString Run(const QString &program, const QStringList &arguments)
{
    QProcess process;
    process.start(program, arguments);
    process.waitForFinished(30000);
    return QString::fromLocal8Bit(process.readAllStandardOutput());
}

// The folder that cups-pdf writes into for jobs of this user, from its "Out" setting.
inline QString CupsPdfOutputFolder()
{
    QFile config(QStringLiteral("/etc/cups/cups-pdf.conf"));
    if (!config.open(QIODevice::ReadOnly | QIODevice::Text))
        return QString();
    QString folder;
    while (!config.atEnd()) {
        const QString line = QString::fromLocal8Bit(config.readLine()).trimmed();
        if (line.startsWith(QStringLiteral("Out ")))
            folder = line.mid(4).trimmed();
    }
    folder.replace(QStringLiteral("${HOME}"), QDir::homePath());
    folder.replace(QStringLiteral("${USER}"), qEnvironmentVariable("USER"));
    return folder;
}

// The queue's default resolution as its own options list says, the default marked with "*".
inline std::optional<PrinterResolution> QueueResolution(const QString &queue)
{
    const QString options =
        Run(QStringLiteral("lpoptions"), {QStringLiteral("-p"), queue, QStringLiteral("-l")});
    const QRegularExpression resolution(QStringLiteral("^Resolution/[^:]*:.*\\*(\\d+)(?:x(\\d+))?dpi"),
                                        QRegularExpression::MultilineOption);
    const auto match = resolution.match(options);
    if (!match.hasMatch())
        return std::nullopt;
    const int x = match.captured(1).toInt();
    const int y = match.captured(2).isEmpty() ? x : match.captured(2).toInt();
    return PrinterResolution{x, y};
}

inline QSet<QString> PdfFilesIn(const QString &folder)
{
    const QStringList names = QDir(folder).entryList({QStringLiteral("*.pdf")}, QDir::Files);
    return QSet<QString>(names.begin(), names.end());
}

// Watches the queue until the job has left it and the file it wrote has stopped growing.
class ArrivalWatch {
public:
    ArrivalWatch(QString queue, QString folder)
        : queue_(std::move(queue)), folder_(std::move(folder)), before_(PdfFilesIn(folder_))
    {
    }

    bool Arrived()
    {
        if (!Run(QStringLiteral("lpstat"), {QStringLiteral("-o"), queue_}).trimmed().isEmpty())
            return false;
        const QSet<QString> added = PdfFilesIn(folder_) - before_;
        if (added.size() != 1)
            return false;
        const QString file = QDir(folder_).filePath(*added.begin());
        const qint64 size = QFileInfo(file).size();
        const bool settled = file == file_ && size > 0 && size == size_;
        file_ = file;
        size_ = size;
        return settled;
    }

    QString File() const { return file_; }

private:
    QString queue_;
    QString folder_;
    QSet<QString> before_;
    QString file_;
    qint64 size_ = -1;
};

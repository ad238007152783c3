// Asks the print system about the tests' queue and its jobs through the CUPS commands (lpstat,
// lpoptions), as a librarian's administrator would, and reads cups-pdf's configuration.
#include "PrintQueue.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QPrinterInfo>
#include <QProcess>
#include <QRegularExpression>
#include <algorithm>

namespace {

const QString kSetUpHint = QStringLiteral(
    "scripts/test.sh --with-print-queue sets one up (it adds print queues to this machine, see the "
    "README), or name a cups-pdf queue in TOMARIY_TEST_PRINT_QUEUE");

// The value of a key of /etc/cups/cups-pdf.conf, or `fallback` where the file leaves it out.
QString cupsPdfSetting(const QString &key, const QString &fallback)
{
    QFile config(QStringLiteral("/etc/cups/cups-pdf.conf"));
    if (!config.open(QIODevice::ReadOnly | QIODevice::Text))
        return fallback;
    QString value = fallback;
    while (!config.atEnd()) {
        const QString line = QString::fromLocal8Bit(config.readLine()).trimmed();
        if (line.startsWith(key + u' '))
            value = line.mid(key.size() + 1).trimmed();
    }
    return value;
}

// The number after "QUEUE-" in the first column of lpstat's job lines.
QSet<int> jobIds(const QString &listing, const QString &queue)
{
    const QRegularExpression line(QStringLiteral("^%1-(\\d+)\\s").arg(QRegularExpression::escape(queue)),
                                  QRegularExpression::MultilineOption);
    QSet<int> ids;
    for (auto match = line.globalMatch(listing); match.hasNext();)
        ids.insert(match.next().captured(1).toInt());
    return ids;
}

} // namespace

QString Run(const QString &program, const QStringList &arguments)
{
    QProcess process;
    process.start(program, arguments);
    process.waitForFinished(30000);
    return QString::fromLocal8Bit(process.readAllStandardOutput());
}

QString TestPrintQueue()
{
    const QString named = qEnvironmentVariable("TOMARIY_TEST_PRINT_QUEUE");
    return named.isEmpty() ? QStringLiteral("PDF") : named;
}

QString PrintQueueProblem(const QString &queue)
{
    // lpstat -r exits with 0 whether or not the scheduler runs, so its text decides.
    if (Run(QStringLiteral("lpstat"), {QStringLiteral("-r")}).trimmed() !=
        QLatin1String("scheduler is running"))
        return QStringLiteral("the CUPS scheduler is not running: ") + kSetUpHint;
    const QString device = Run(QStringLiteral("lpstat"), {QStringLiteral("-v"), queue});
    if (device.isEmpty())
        return QStringLiteral("no print queue %1: ").arg(queue) + kSetUpHint;
    if (!device.contains(QStringLiteral("cups-pdf:/")))
        return QStringLiteral("the queue %1 is not a cups-pdf queue, so its printout cannot be read back: ")
                   .arg(queue) +
               kSetUpHint;
    if (cupsPdfSetting(QStringLiteral("AnonUser"), QStringLiteral("nobody")).isEmpty())
        return QStringLiteral("cups-pdf takes no jobs of unknown users (AnonUser is empty in "
                              "/etc/cups/cups-pdf.conf), and the tests print as one");
    return QString();
}

bool UseAsDefaultPrinter(const QString &queue)
{
    qputenv("PRINTER", queue.toUtf8());
    return QPrinterInfo::defaultPrinterName() == queue;
}

QString OwnPrintUser()
{
    return QStringLiteral("tomariy-test-%1").arg(QCoreApplication::applicationPid());
}

void PrintUnderOwnUser()
{
    // libcups reads CUPS_USER once in each thread, and the printer submits from a thread of its
    // own, so setting it before the first job is enough.
    qputenv("CUPS_USER", OwnPrintUser().toUtf8());
}

QString CupsPdfAnonymousFolder()
{
    return cupsPdfSetting(QStringLiteral("AnonDirName"), QStringLiteral("/var/spool/cups-pdf/ANONYMOUS"));
}

std::optional<PrinterResolution> QueueResolution(const QString &queue)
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

PrintJobWatch::PrintJobWatch(QString queue, QString user, QString folder)
    : queue_(std::move(queue)), user_(std::move(user)), folder_(std::move(folder)),
      before_(jobs(QStringLiteral("all")))
{
}

// The scheduler shows whose a job is only to its owner (and to the administrator), so the list is
// asked for as the user.
QSet<int> PrintJobWatch::jobs(const QString &which) const
{
    QProcess lpstat;
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QStringLiteral("CUPS_USER"), user_);
    lpstat.setProcessEnvironment(environment);
    lpstat.start(QStringLiteral("lpstat"), {QStringLiteral("-W"), which, QStringLiteral("-u"), user_});
    lpstat.waitForFinished(30000);
    return jobIds(QString::fromLocal8Bit(lpstat.readAllStandardOutput()), queue_);
}

// cups-pdf labels a file with its job's id, "job_7-title.pdf" or "title-job_7.pdf" as its Label
// setting says, and always for an untitled job.
QString PrintJobWatch::fileOfJob() const
{
    const QRegularExpression label(QStringLiteral("(^|[^0-9])job_%1([^0-9]|$)").arg(jobId_));
    for (const QString &name : QDir(folder_).entryList({QStringLiteral("*.pdf")}, QDir::Files))
        if (label.match(name).hasMatch())
            return QDir(folder_).filePath(name);
    return QString();
}

bool PrintJobWatch::Arrived()
{
    if (jobId_ == 0) {
        const QSet<int> added = jobs(QStringLiteral("all")) - before_;
        if (added.isEmpty())
            return false;
        jobId_ = *std::min_element(added.begin(), added.end());
    }
    if (jobs(QStringLiteral("not-completed")).contains(jobId_))
        return false;
    const QString file = fileOfJob();
    const qint64 size = file.isEmpty() ? -1 : QFileInfo(file).size();
    const bool settled = !file.isEmpty() && file == file_ && size > 0 && size == size_;
    file_ = file;
    size_ = size;
    return settled;
}

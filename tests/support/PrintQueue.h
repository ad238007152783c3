#pragma once
// The cups-pdf queue the printing suites print to, found by its name (TOMARIY_TEST_PRINT_QUEUE,
// else "PDF"), and a watch that recognises this process's own job among the jobs of every other
// program printing to the same queue at the same time.
//
// The process prints under a CUPS user name of its own (CUPS_USER), so the scheduler's job list
// tells its jobs from others', and cups-pdf puts each job's id into the name of the file it
// writes. Such a user is unknown to the system, so cups-pdf writes its files into its folder for
// anonymous jobs (AnonDirName).

#include "platform/printing/PrintScale.h"

#include <QSet>
#include <QString>
#include <QStringList>
#include <optional>

// Runs a command and returns what it wrote to standard output (empty when it cannot start).
QString Run(const QString &program, const QStringList &arguments);

// The queue's name: TOMARIY_TEST_PRINT_QUEUE, else "PDF".
QString TestPrintQueue();

// Why `queue` cannot take the tests' jobs (no scheduler, no such queue, not a cups-pdf queue),
// with how to get one; empty when it can.
QString PrintQueueProblem(const QString &queue);

// Makes `queue` this process's default printer through CUPS's own means (the PRINTER variable),
// leaving the machine's default alone; false when the print system does not honour it.
bool UseAsDefaultPrinter(const QString &queue);

// Gives this process's print jobs a CUPS user name of its own; call before the first job.
void PrintUnderOwnUser();
QString OwnPrintUser();

// The folder cups-pdf writes the files of jobs of unknown users into.
QString CupsPdfAnonymousFolder();

// The queue's default resolution as its own options list says, the default marked with "*".
std::optional<PrinterResolution> QueueResolution(const QString &queue);

// Watches the queue for the first job of `user` made after the watch: done once the job has
// left the queue and the file cups-pdf wrote for it has stopped growing.
class PrintJobWatch {
public:
    explicit PrintJobWatch(QString queue, QString user = OwnPrintUser(),
                           QString folder = CupsPdfAnonymousFolder());

    bool Arrived();

    // The job's id once the scheduler has it, else 0; its file once Arrived().
    int JobId() const { return jobId_; }
    QString File() const { return file_; }

private:
    QSet<int> jobs(const QString &which) const;
    QString fileOfJob() const;

    QString queue_;
    QString user_;
    QString folder_;
    QSet<int> before_;
    int jobId_ = 0;
    QString file_;
    qint64 size_ = -1;
};

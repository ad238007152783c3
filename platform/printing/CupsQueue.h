#pragma once
// What the printer layer asks of CUPS itself, because Qt does not pass it on: whether the print
// system can be reached at all (Qt sees no printers either way), the resolution a queue prints at
// by default, and the print system's answer when a job is handed over (Qt's own CUPS engine drops
// that answer, so a refused job would look printed).

#include "PrintScale.h"

#include <QString>
#include <optional>

// The system's error when the print system's scheduler cannot be reached: its error code and
// its own words for it.
struct PrintSystemError {
    int code = 0;
    QString message;
};

// Nothing when the scheduler takes a connection at the address CUPS is set up for (the local
// socket, or the server named in the client configuration); else why it cannot be reached.
std::optional<PrintSystemError> CupsSchedulerUnreachable();

// The default resolution of the queue, or nothing when the queue does not answer or names none.
std::optional<PrinterResolution> CupsDefaultResolution(const QString &queue);

// Hands a finished PDF file to the queue as one job under the given name, with the queue's own
// default settings but for the number of copies. Returns the print system's reason when it
// refuses the job, nothing when it takes it.
std::optional<QString> SubmitToCupsQueue(const QString &queue, const QString &pdfFile, const QString &jobName,
                                         int copies = 1);

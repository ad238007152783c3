#pragma once
// The two things the printer layer asks of CUPS itself, because Qt does not pass them on: the
// resolution a queue prints at by default, and the print system's answer when a job is handed
// over (Qt's own CUPS engine drops that answer, so a refused job would look printed).

#include "PrintScale.h"

#include <QString>
#include <optional>

// The default resolution of the queue, or nothing when the queue does not answer or names none.
std::optional<PrinterResolution> CupsDefaultResolution(const QString &queue);

// Hands a finished PDF file to the queue as one job under the given name, with the queue's own
// default settings. Returns the print system's reason when it refuses the job, nothing when it
// takes it.
std::optional<QString> SubmitToCupsQueue(const QString &queue, const QString &pdfFile,
                                         const QString &jobName);

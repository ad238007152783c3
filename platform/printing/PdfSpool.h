#pragma once
// A document of the program's own windows printed as every such job goes: drawn as a PDF into a
// spool file readable by its owner only, then handed to the queue the user chose in the print
// dialog, with the copies asked for; the queue's refusal is reported, never taken for printed.

#include "PrintDialog.h"

#include <functional>

class QIODevice;

// Runs `draw` into the spool file and submits it as `jobName`. Throws Exception when the spool
// file cannot be made or the print system refuses the job; whatever `draw` throws goes on, nothing
// submitted.
void PrintThroughSpool(const PrintChoice &choice, const QString &jobName,
                       const std::function<void(QIODevice &)> &draw);

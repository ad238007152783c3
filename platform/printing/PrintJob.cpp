// The scope guard of a print job.
#include "PrintJob.h"

#include "Printer.h"
#include "platform/failure/Exception.h"

PrintJob::PrintJob(TPrinter &printer, const QString &title) : printer_(printer)
{
    printer_.BeginDoc(title);
}

PrintJob::~PrintJob()
{
    if (finished_)
        return;
    try {
        printer_.EndDoc();
    } catch (const Exception &) {
        // The failure that is unwinding this scope is reported instead.
    }
}

void PrintJob::Finish()
{
    finished_ = true;
    printer_.EndDoc();
}

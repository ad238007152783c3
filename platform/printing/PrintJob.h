#pragma once
// One print job held open for the life of a scope: whatever fails while the page is drawn, the
// page and the job are ended before the failure travels on.

#include <QString>

class TPrinter;

class PrintJob {
public:
    // Starts the job and its page (TPrinter::BeginDoc), failing as BeginDoc fails.
    PrintJob(TPrinter &printer, const QString &title);

    // Ends a job that Finish did not end. This only happens while a failure unwinds the scope, and
    // that failure is the one to report, so the outcome of ending the job is not examined here.
    ~PrintJob();

    PrintJob(const PrintJob &) = delete;
    PrintJob &operator=(const PrintJob &) = delete;

    // Ends the page and the job and reports a job the print system refuses (TPrinter::EndDoc).
    void Finish();

private:
    TPrinter &printer_;
    bool finished_ = false;
};

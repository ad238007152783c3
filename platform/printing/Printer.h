#pragma once
// The program's printer, reached as Printer(): the system's default printer, chosen once per run,
// its resolution, and one job at a time drawn on a canvas measured in printer dots.

#include "PrintScale.h"

#include <QString>
#include <functional>
#include <memory>
#include <optional>

class QImage;
class QPainter;
class QPrinter;
class QRect;

// Honours the contract of the platform's printer object as far as this program uses it: the
// default printer is selected by the first job or query that succeeds in selecting one and is kept
// with its settings of that moment until the program ends; BeginDoc starts a job and its one page,
// EndDoc ends both. Every failure is an EPrinter.
//
// Behind a CUPS queue the job is drawn into a PDF file and handed to the queue when it ends, so
// that the print system's answer can be seen: a refused job is reported instead of looking printed.
// The handing over runs on a thread of its own while EndDoc keeps the event loop going, so the
// windows go on taking input; the job counts as open until the print system has answered.
class TPrinter {
public:
    // Hands the finished PDF file of a job on (to a print queue); returns the reason when the job
    // is refused, nothing when it is taken. Runs off the main thread: it must touch no widget.
    using JobSubmission = std::function<std::optional<QString>(const QString &pdfFile, const QString &title)>;

    TPrinter();
    ~TPrinter();
    TPrinter(const TPrinter &) = delete;
    TPrinter &operator=(const TPrinter &) = delete;

    // Resolution in dots per inch, horizontally and vertically.
    PrinterResolution Resolution();

    // True from BeginDoc until EndDoc.
    bool Printing() const;

    // Starts a job under the given document name, with its first page. Fails with "Printing in
    // progress" while a job is open, and leaves no job open when it fails.
    void BeginDoc(const QString &title);

    // The drawing surface of the open job: one unit is one printer dot in each direction, the
    // origin is the top left corner of the printable area, and whatever falls outside that area
    // is cut off.
    QPainter &Canvas();

    // Draws the picture stretched into the rectangle of the page, its colours copied unchanged.
    void StretchDraw(const QRect &rect, const QImage &picture);

    // Ends the page and the job, and waits for the print system to take the job while the event
    // loop runs (a second BeginDoc meanwhile fails with "Printing in progress"). The job is
    // closed whatever happens; a job that the print system refuses throws after that.
    void EndDoc();

    // Puts a printer of the caller's own (a PDF printer writing to a file) in place of the
    // system's default one, with its page layout and its resolution, or the resolution given,
    // which may differ between the directions as on some real printers, and the step that hands
    // each finished file on, if any (none: the file is all there is). Null forgets the choice,
    // so that the next job selects the default printer again.
    void UsePrinter(std::unique_ptr<QPrinter> printer,
                    std::optional<PrinterResolution> resolution = std::nullopt,
                    JobSubmission submission = {});

private:
    struct Device;
    struct Job;

    Device &SelectedDevice();
    Job &OpenJob();

    std::unique_ptr<Device> device_;
    std::unique_ptr<Job> job_;
};

// The one printer object of the program.
TPrinter &Printer();

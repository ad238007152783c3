// The printer object: selection of the default printer, the canvas in printer dots and the job.
#include "Printer.h"

#include "CupsQueue.h"
#include "platform/failure/Exception.h"

#include <QCoreApplication>
#include <QDir>
#include <QEventLoop>
#include <QImage>
#include <QPainter>
#include <QPrinter>
#include <QPrinterInfo>
#include <QScopeGuard>
#include <QTemporaryFile>
#include <QThread>

// The printer chosen for the run. Whatever prints, the drawing goes into a PDF printer: behind a
// CUPS queue it writes a spool file that is handed to the queue at the end of the job; a printer
// put in by UsePrinter writes wherever it was told to, and hands the file to its own submission.
struct TPrinter::Device {
    std::unique_ptr<QPrinter> printer;
    bool spooled = false; // each job goes to a spool file of its own
    JobSubmission submit;
    PrinterResolution resolution;
};

struct TPrinter::Job {
    QString title;
    std::unique_ptr<QTemporaryFile> spoolFile;
    QPainter painter;
};

namespace {

const QString kNoDefaultPrinter = QStringLiteral("There is no default printer currently selected");
const QString kPrinterNotValid = QStringLiteral("Printer selected is not valid");
const QString kPrintingInProgress = QStringLiteral("Printing in progress");
const QString kNotPrinting = QStringLiteral("Printer is not currently printing");
const QString kJobRefused = QStringLiteral("Printing failed: the print system refused the job");

// A PDF printer with the queue's default page and resolution. The printable area is the page less
// the printer's own unprintable border: no margin of the toolkit's is added to it.
std::unique_ptr<QPrinter> SpoolPrinterLike(const QPrinter &native, PrinterResolution resolution)
{
    auto printer = std::make_unique<QPrinter>(QPrinter::HighResolution);
    printer->setOutputFormat(QPrinter::PdfFormat);
    printer->setResolution(qMax(resolution.dotsPerInchX, resolution.dotsPerInchY));
    QPageLayout layout = native.pageLayout();
    layout.setMargins(layout.minimumMargins());
    printer->setPageLayout(layout);
    return printer;
}

std::unique_ptr<QTemporaryFile> OpenSpoolFile()
{
    // Named after the program, so a spool file left by a crash says whose it is.
    auto file = std::make_unique<QTemporaryFile>(
        QDir::tempPath() + u'/' + QCoreApplication::applicationName() + QStringLiteral("-print-XXXXXX.pdf"));
    if (!file->open())
        throw EPrinter(QStringLiteral("Cannot create a print spool file in %1: %2")
                           .arg(QDir::toNativeSeparators(QDir::tempPath()), file->errorString()));
    file->close();
    return file;
}

// "System Error.  Code: %d." and, on the next line, the system's words for the code.
QString SystemErrorText(const PrintSystemError &error)
{
    return QStringLiteral("System Error.  Code: %1.\n%2").arg(QString::number(error.code), error.message);
}

// Runs the submission on a thread of its own and keeps the event loop going until it ends. When
// the application is quitting, the loop ends early, and the submission is waited for all the same.
std::optional<QString> SubmitWhileLoopRuns(const TPrinter::JobSubmission &submit, const QString &file,
                                           const QString &title)
{
    std::optional<QString> refusal;
    QEventLoop loop;
    const std::unique_ptr<QThread> worker(QThread::create([&] { refusal = submit(file, title); }));
    QObject::connect(worker.get(), &QThread::finished, &loop, &QEventLoop::quit);
    worker->start();
    loop.exec();
    worker->wait();
    return refusal;
}

} // namespace

TPrinter::TPrinter() = default;
TPrinter::~TPrinter() = default;

TPrinter::Device &TPrinter::SelectedDevice()
{
    if (device_)
        return *device_;

    const QPrinterInfo info = QPrinterInfo::defaultPrinter();
    if (info.isNull()) {
        // Qt sees no printers either when the print system cannot be reached; that is not the
        // same as having none set up, and the user is told why.
        if (const auto unreachable = CupsSchedulerUnreachable())
            throw EPrinter(SystemErrorText(*unreachable));
        throw EPrinter(kNoDefaultPrinter);
    }
    const QPrinter native(info, QPrinter::HighResolution);
    if (!native.isValid())
        throw EPrinter(kPrinterNotValid);

    auto device = std::make_unique<Device>();
    const QString queue = info.printerName();
    device->spooled = true;
    device->submit = [queue](const QString &pdfFile, const QString &title) {
        return SubmitToCupsQueue(queue, pdfFile, title);
    };
    device->resolution =
        CupsDefaultResolution(queue).value_or(PrinterResolution{native.resolution(), native.resolution()});
    device->printer = SpoolPrinterLike(native, device->resolution);
    device_ = std::move(device);
    return *device_;
}

TPrinter::Job &TPrinter::OpenJob()
{
    if (!job_)
        throw EPrinter(kNotPrinting);
    return *job_;
}

PrinterResolution TPrinter::Resolution()
{
    return SelectedDevice().resolution;
}

bool TPrinter::Printing() const
{
    return job_ != nullptr;
}

void TPrinter::BeginDoc(const QString &title)
{
    if (Printing())
        throw EPrinter(kPrintingInProgress);
    Device &device = SelectedDevice();

    auto job = std::make_unique<Job>();
    job->title = title;
    if (device.spooled) {
        job->spoolFile = OpenSpoolFile();
        device.printer->setOutputFileName(job->spoolFile->fileName());
    }
    device.printer->setDocName(title);
    if (!job->painter.begin(device.printer.get()))
        throw EPrinter(kPrinterNotValid);

    // The device works in one resolution for both directions; the canvas is scaled so that its
    // unit is one dot of the printer in each direction, and clipped to the printable area.
    QPainter &canvas = job->painter;
    canvas.setClipRect(QRect(0, 0, device.printer->width(), device.printer->height()));
    const double deviceDpi = device.printer->resolution();
    canvas.scale(deviceDpi / device.resolution.dotsPerInchX, deviceDpi / device.resolution.dotsPerInchY);
    // Without this hint the PDF engine stores pictures as JPEG, which alters their colours.
    canvas.setRenderHint(QPainter::LosslessImageRendering);
    job_ = std::move(job);
}

QPainter &TPrinter::Canvas()
{
    return OpenJob().painter;
}

void TPrinter::StretchDraw(const QRect &rect, const QImage &picture)
{
    OpenJob().painter.drawImage(rect, picture);
}

void TPrinter::EndDoc()
{
    if (!job_)
        return;
    // The job stays open until the print system has answered, so that a Print meanwhile is
    // refused, and is closed on every path out of here.
    const auto close = qScopeGuard([this] { job_.reset(); });
    Job &job = *job_;
    const bool ended = job.painter.end();
    if (!ended || device_->printer->printerState() == QPrinter::Error)
        throw EPrinter(kJobRefused);
    if (!device_->submit)
        return;
    const QString file = job.spoolFile ? job.spoolFile->fileName() : device_->printer->outputFileName();
    if (const auto reason = SubmitWhileLoopRuns(device_->submit, file, job.title))
        throw EPrinter(reason->isEmpty() ? kJobRefused : QStringLiteral("%1 (%2)").arg(kJobRefused, *reason));
}

void TPrinter::UsePrinter(std::unique_ptr<QPrinter> printer, std::optional<PrinterResolution> resolution,
                          JobSubmission submission)
{
    if (Printing())
        throw EPrinter(kPrintingInProgress);
    device_.reset();
    if (!printer)
        return;
    auto device = std::make_unique<Device>();
    device->resolution = resolution.value_or(PrinterResolution{printer->resolution(), printer->resolution()});
    device->printer = std::move(printer);
    device->submit = std::move(submission);
    device_ = std::move(device);
}

TPrinter &Printer()
{
    static TPrinter printer;
    return printer;
}

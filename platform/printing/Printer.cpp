// The printer object: selection of the default printer, the canvas in printer dots and the job.
#include "Printer.h"

#include "CupsQueue.h"
#include "platform/failure/Exception.h"

#include <QDir>
#include <QImage>
#include <QPainter>
#include <QPrinter>
#include <QPrinterInfo>
#include <QTemporaryFile>

// The printer chosen for the run. Whatever prints, the drawing goes into a PDF printer: behind a
// CUPS queue it writes a spool file that is handed to the queue at the end of the job; a printer
// put in by UsePrinter writes wherever it was told to.
struct TPrinter::Device {
    std::unique_ptr<QPrinter> printer;
    QString cupsQueue;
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
    auto file = std::make_unique<QTemporaryFile>(QDir::tempPath()
                                                 + QStringLiteral("/tomariy-print-XXXXXX.pdf"));
    if (!file->open())
        throw EPrinter(QStringLiteral("Cannot create a print spool file in %1: %2")
                           .arg(QDir::toNativeSeparators(QDir::tempPath()), file->errorString()));
    file->close();
    return file;
}

} // namespace

TPrinter::TPrinter() = default;
TPrinter::~TPrinter() = default;

TPrinter::Device &TPrinter::SelectedDevice()
{
    if (device_)
        return *device_;

    const QPrinterInfo info = QPrinterInfo::defaultPrinter();
    if (info.isNull())
        throw EPrinter(kNoDefaultPrinter);
    const QPrinter native(info, QPrinter::HighResolution);
    if (!native.isValid())
        throw EPrinter(kPrinterNotValid);

    auto device = std::make_unique<Device>();
    device->cupsQueue = info.printerName();
    device->resolution = CupsDefaultResolution(device->cupsQueue)
                             .value_or(PrinterResolution{native.resolution(), native.resolution()});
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
    if (!device.cupsQueue.isEmpty()) {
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
    canvas.scale(deviceDpi / device.resolution.dotsPerInchX,
                 deviceDpi / device.resolution.dotsPerInchY);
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
    const std::unique_ptr<Job> job = std::move(job_);
    const bool ended = job->painter.end();
    if (!ended || device_->printer->printerState() == QPrinter::Error)
        throw EPrinter(kJobRefused);
    if (device_->cupsQueue.isEmpty())
        return;
    if (const auto reason =
            SubmitToCupsQueue(device_->cupsQueue, job->spoolFile->fileName(), job->title))
        throw EPrinter(QStringLiteral("%1 (%2)").arg(kJobRefused, *reason));
}

void TPrinter::UsePrinter(std::unique_ptr<QPrinter> printer,
                          std::optional<PrinterResolution> resolution)
{
    if (Printing())
        throw EPrinter(kPrintingInProgress);
    device_.reset();
    if (!printer)
        return;
    auto device = std::make_unique<Device>();
    device->resolution =
        resolution.value_or(PrinterResolution{printer->resolution(), printer->resolution()});
    device->printer = std::move(printer);
    device_ = std::move(device);
}

TPrinter &Printer()
{
    static TPrinter printer;
    return printer;
}

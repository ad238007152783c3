// Printing a window's picture through the system's default CUPS queue, a cups-pdf queue as
// scripts/start-cups.sh sets it up, and reading back the PDF file that the queue writes.
// Skips itself where no such queue answers.
#include "CupsQueueWatch.h"
#include "PdfPages.h"
#include "platform/failure/Exception.h"
#include "platform/printing/FormPrint.h"
#include "platform/printing/Printer.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QPrinterInfo>
#include <QProcess>
#include <QRegularExpression>
#include <QSet>
#include <QTest>

namespace {

const QString kRefusingQueue = QStringLiteral("PDF-Refusing");

} // namespace

class CupsPrintingTest : public QObject {
    Q_OBJECT

private slots:
    void initTestCase();
    void cleanup();

    void picturePrintedThroughDefaultQueue();
    void jobTheQueueRefusesIsReported();
    void noDefaultPrinterWhileTheSchedulerAnswers();

private:
    QString queue_;
    QString outputFolder_;
};

void CupsPrintingTest::initTestCase()
{
    const QPrinterInfo printer = QPrinterInfo::defaultPrinter();
    if (printer.isNull())
        QSKIP("No CUPS default printer answers (scripts/start-cups.sh sets up a PDF queue)");
    queue_ = printer.printerName();
    if (!Run(QStringLiteral("lpstat"), {QStringLiteral("-v"), queue_}).contains(QStringLiteral("cups-pdf:/")))
        QSKIP("The default printer is not a cups-pdf queue, so its printout cannot be read back");
    outputFolder_ = CupsPdfOutputFolder();
    if (outputFolder_.isEmpty())
        QSKIP("cups-pdf names no output folder in /etc/cups/cups-pdf.conf");
    QVERIFY2(PopplerToolsPresent(), "pdfinfo and pdftoppm are missing: run scripts/install-deps.sh --tests");
}

void CupsPrintingTest::cleanup()
{
    qunsetenv("PRINTER");
    Printer().UsePrinter(nullptr);
}

void CupsPrintingTest::picturePrintedThroughDefaultQueue()
{
    const auto resolution = QueueResolution(queue_);
    if (!resolution)
        QSKIP("The default queue names no default resolution");
    QWidget area;
    area.resize(686, 434);
    QPalette palette = area.palette();
    palette.setColor(QPalette::Window, QColor(20, 40, 120));
    area.setPalette(palette);
    area.setAutoFillBackground(true);
    ArrivalWatch watch(queue_, outputFolder_);

    PrintForm(&area);

    QTRY_VERIFY_WITH_TIMEOUT(watch.Arrived(), 30000);
    const QString pdf = watch.File();
    QCOMPARE(PdfPageCount(pdf), 1);
    const int dpiX = resolution->dotsPerInchX;
    const int dpiY = resolution->dotsPerInchY;
    QCOMPARE(Printer().Resolution().dotsPerInchX, dpiX);
    QCOMPARE(Printer().Resolution().dotsPerInchY, dpiY);
    const QImage page = RenderFirstPage(pdf, dpiY);
    QVERIFY(!page.isNull());
    const QRect ink = InkBoundingBox(page);
    // Rendered at the queue's vertical resolution, the picture is 434 * dpiY / 96 dots tall
    // and, in pixels of that rendering, 686 / 96 inches wide.
    const int expectedWidth = qRound(686.0 * dpiY / 96);
    const int expectedHeight = qRound(434.0 * dpiY / 96);
    QVERIFY2(ink.left() <= 1 && ink.top() <= 1 && qAbs(ink.width() - expectedWidth) <= 2 &&
                 qAbs(ink.height() - expectedHeight) <= 2,
             qPrintable(QStringLiteral("picture printed at %1,%2 size %3x%4, expected 0,0 size %5x%6")
                            .arg(ink.left())
                            .arg(ink.top())
                            .arg(ink.width())
                            .arg(ink.height())
                            .arg(expectedWidth)
                            .arg(expectedHeight)));
    QFile::remove(pdf);
}

void CupsPrintingTest::jobTheQueueRefusesIsReported()
{
    if (!Run(QStringLiteral("lpstat"), {QStringLiteral("-a"), kRefusingQueue})
             .contains(QStringLiteral("not accepting")))
        QSKIP("No queue PDF-Refusing that turns jobs away (scripts/start-cups.sh adds one)");
    qputenv("PRINTER", kRefusingQueue.toUtf8());
    if (QPrinterInfo::defaultPrinterName() != kRefusingQueue)
        QSKIP("The user's default printer cannot be changed through PRINTER here");
    Printer().UsePrinter(nullptr);
    QWidget area;
    area.resize(686, 434);

    QString failure;
    try {
        PrintForm(&area);
    } catch (const EPrinter &e) {
        failure = e.Message();
    }

    QVERIFY2(failure.startsWith(QStringLiteral("Printing failed: the print system refused the job (")),
             qPrintable(failure));
    QVERIFY(!Printer().Printing());
}

// The scheduler answers, but the default it is asked for does not exist: this is the case of no
// default printer, not of a print system that cannot be reached.
void CupsPrintingTest::noDefaultPrinterWhileTheSchedulerAnswers()
{
    qputenv("PRINTER", "NoSuchQueue");
    if (!QPrinterInfo::defaultPrinter().isNull())
        QSKIP("The user's default printer cannot be changed through PRINTER here");
    Printer().UsePrinter(nullptr);
    QWidget area;
    area.resize(96, 96);

    QString failure;
    try {
        PrintForm(&area);
    } catch (const EPrinter &e) {
        failure = e.Message();
    }

    QCOMPARE(failure, QStringLiteral("There is no default printer currently selected"));
}

QTEST_MAIN(CupsPrintingTest)
#include "tst_cupsprinting.moc"

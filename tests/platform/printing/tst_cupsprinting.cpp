// Printing a window's picture through the default CUPS queue, which the test makes a cups-pdf
// queue as scripts/start-cups.sh sets it up (by name, for this process only), and reading back
// the PDF file that the queue writes for this test's own job. Skips itself where no such queue
// answers, and fails so under CI=true.
#include "platform/failure/Exception.h"
#include "platform/printing/FormPrint.h"
#include "platform/printing/Printer.h"
#include "tests/support/MissingService.h"
#include "tests/support/PdfPages.h"
#include "tests/support/PrintQueue.h"

#include <QFile>
#include <QPainter>
#include <QPrinter>
#include <QPrinterInfo>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>

namespace {

const QString kRefusingQueue = QStringLiteral("PDF-Refusing");

// A one-page PDF document, as another program would hand the print system.
QString writeForeignDocument(const QString &path)
{
    QPrinter printer;
    printer.setOutputFormat(QPrinter::PdfFormat);
    printer.setOutputFileName(path);
    QPainter painter(&printer);
    painter.drawText(QPointF(100, 100), QStringLiteral("another program's job"));
    painter.end();
    return path;
}

// Prints `file` to `queue` under another CUPS user, as a program running beside the test does.
void printAsAnotherProgram(const QString &queue, const QString &user, const QString &file)
{
    QProcess lp;
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QStringLiteral("CUPS_USER"), user);
    lp.setProcessEnvironment(environment);
    lp.start(QStringLiteral("lp"), {QStringLiteral("-d"), queue, file});
    QVERIFY2(lp.waitForFinished(30000) && lp.exitCode() == 0, lp.readAllStandardError().constData());
}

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
};

void CupsPrintingTest::initTestCase()
{
    PrintUnderOwnUser();
    queue_ = TestPrintQueue();
    if (const QString problem = PrintQueueProblem(queue_); !problem.isEmpty())
        SKIP_WITHOUT_SERVICE(qPrintable(problem));
    if (!UseAsDefaultPrinter(queue_))
        SKIP_WITHOUT_SERVICE("the print system does not take this process's default printer from PRINTER");
    QVERIFY2(PopplerToolsPresent(), "pdfinfo and pdftoppm are missing: run scripts/install-deps.sh --tests");
}

void CupsPrintingTest::cleanup()
{
    UseAsDefaultPrinter(queue_);
    Printer().UsePrinter(nullptr);
}

// Another program prints to the same queue just before: the test finds its own job's page.
void CupsPrintingTest::picturePrintedThroughDefaultQueue()
{
    const auto resolution = QueueResolution(queue_);
    if (!resolution)
        SKIP_WITHOUT_SERVICE(
            qPrintable(QStringLiteral("the queue %1 names no default resolution").arg(queue_)));
    QWidget area;
    area.resize(686, 434);
    QPalette palette = area.palette();
    palette.setColor(QPalette::Window, QColor(20, 40, 120));
    area.setPalette(palette);
    area.setAutoFillBackground(true);
    const QString otherUser = OwnPrintUser() + QStringLiteral("-beside");
    PrintJobWatch otherWatch(queue_, otherUser);
    PrintJobWatch watch(queue_);
    QTemporaryDir dir;
    printAsAnotherProgram(queue_, otherUser, writeForeignDocument(dir.filePath(QStringLiteral("other.pdf"))));
    if (QTest::currentTestFailed())
        return;

    PrintForm(&area);

    QTRY_VERIFY_WITH_TIMEOUT(watch.Arrived(), 30000);
    QTRY_VERIFY_WITH_TIMEOUT(otherWatch.Arrived(), 30000);
    QVERIFY(watch.JobId() != otherWatch.JobId());
    QFile::remove(otherWatch.File());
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
        SKIP_WITHOUT_SERVICE("no queue PDF-Refusing that turns jobs away: scripts/test.sh --with-print-queue "
                             "adds one (see the README)");
    QVERIFY(UseAsDefaultPrinter(kRefusingQueue));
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
    QVERIFY(QPrinterInfo::defaultPrinter().isNull());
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

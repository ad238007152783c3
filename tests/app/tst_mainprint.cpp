// Printing the main window: the picture of its client area on one page at the proportional
// size, through a PDF printer of a known resolution and through a real cups-pdf queue made this
// process's default printer.

#include "app/Startup.h"
#include "app/Unit1.h"
#include "platform/application/TApplication.h"
#include "platform/data/TADOTable.h"
#include "platform/printing/Printer.h"
#include "tests/support/MissingService.h"
#include "tests/support/PdfPages.h"
#include "tests/support/PrintQueue.h"
#include "tests/support/TestCatalogue.h"

#include <QPainter>
#include <QPrinter>
#include <QScrollBar>
#include <QSemaphore>
#include <QTimer>
#include <QtTest>

namespace {

std::vector<BookRow> manyBooks()
{
    std::vector<BookRow> rows;
    for (int i = 0; i < 200; ++i)
        rows.push_back(
            {QString::number(i), "84", QStringLiteral("Автор %1").arg(i), "Название", "", "2000", "", ""});
    return rows;
}

std::unique_ptr<QPrinter> pdfPrinter(const QString &file, int dpi)
{
    auto printer = std::make_unique<QPrinter>(QPrinter::HighResolution);
    printer->setOutputFormat(QPrinter::PdfFormat);
    printer->setOutputFileName(file);
    printer->setResolution(dpi);
    printer->setPageLayout(QPageLayout(QPageSize(QPageSize::A4), QPageLayout::Portrait, QMarginsF()));
    return printer;
}

// How many sampled pixels of `picture` have no close match on the page at the same place; a
// shift of one pixel, which rendering the page back may bring, is allowed.
int mismatches(const QImage &page, const QImage &picture)
{
    int differing = 0;
    for (int y = 1; y < picture.height() - 1; y += 3) {
        for (int x = 1; x < picture.width() - 1; x += 3) {
            int best = 255;
            for (int dy = -1; dy <= 1; ++dy)
                for (int dx = -1; dx <= 1; ++dx)
                    best =
                        std::min(best, qAbs(qGray(page.pixel(x + dx, y + dy)) - qGray(picture.pixel(x, y))));
            if (best > 40)
                ++differing;
        }
    }
    return differing;
}

// The client area as its controls draw themselves, without what they draw outside their client
// areas: the grid's scroll bars and the tool bar's etched top edge show the window's colour.
QImage clientAreaPicture()
{
    QImage picture = Form1->ClientArea->grab().toImage();
    QPainter painter(&picture);
    const QColor face = Form1->ClientArea->palette().color(QPalette::Button);
    for (QScrollBar *bar : {Form1->DBGrid1->verticalScrollBar(), Form1->DBGrid1->horizontalScrollBar()}) {
        if (bar->isVisible())
            painter.fillRect(QRect(bar->mapTo(Form1->ClientArea, QPoint(0, 0)), bar->size()), face);
    }
    QWidget *toolBar = Form1->findChild<QWidget *>("ToolBar1");
    painter.fillRect(QRect(toolBar->mapTo(Form1->ClientArea, QPoint(0, 0)), QSize(toolBar->width(), 2)),
                     face);
    return picture;
}

// The page at a point of the client area, rendered back at 96 dots per inch, has the colour.
void verifyPageColour(const QImage &page, QWidget *widget, QPoint at, const QColor &colour)
{
    const QPoint point = widget->mapTo(Form1->ClientArea, at);
    const int difference = qAbs(qGray(page.pixel(point)) - qGray(colour.rgb()));
    QVERIFY2(
        difference <= 8,
        qPrintable(QStringLiteral("%1 at (%2, %3)").arg(widget->objectName()).arg(point.x()).arg(point.y())));
}

// The page, rendered back at the screen's 96 dots per inch, must hold the client area's picture
// at its top left corner at its own size (so it was scaled by the printer's resolution over the
// screen's), and nothing else.
void verifyPicture(const QString &pdf, const QImage &picture)
{
    QCOMPARE(PdfPageCount(pdf), 1);
    const QImage page = RenderFirstPage(pdf, 96);
    QVERIFY(!page.isNull());
    const int allowed = picture.width() * picture.height() / 9 / 30;
    QVERIFY2(mismatches(page, picture) <= allowed, qPrintable(QString::number(mismatches(page, picture))));
    const QRect beyond(picture.width() + 2, picture.height() + 2, 40, 40);
    QVERIFY(InkBoundingBox(page.copy(beyond)).isEmpty());
    // Neither the grid's scroll bar nor the tool bar's edge line is on paper.
    const QColor face = Form1->ClientArea->palette().color(QPalette::Button);
    QScrollBar *bar = Form1->DBGrid1->verticalScrollBar();
    QVERIFY(bar->isVisible());
    verifyPageColour(page, bar, bar->rect().center(), face);
    QWidget *toolBar = Form1->findChild<QWidget *>("ToolBar1");
    for (int x : {3, toolBar->width() / 2, toolBar->width() - 4})
        for (int y : {0, 1})
            verifyPageColour(page, toolBar, QPoint(x, y), face);
}

} // namespace

class MainPrintTest : public QObject {
    Q_OBJECT
private slots:
    void initTestCase();
    void cleanup();
    void printsClientAreaAtProportionalSize();
    void printsTheRowsInView();
    void printsThroughTheDefaultQueue();
    void secondPrintWhileHandingOverIsRefused();

private:
    void start()
    {
        files_ = std::make_unique<TestCatalogue>();
        files_->Create(manyBooks());
        Application->SetProgramDir(files_->Directory());
        StartProgram(*Application);
        Form1->show();
        QVERIFY(QTest::qWaitForWindowExposed(Form1));
    }
    std::unique_ptr<TestCatalogue> files_;
    QTemporaryDir output_;
};

void MainPrintTest::initTestCase()
{
    PrintUnderOwnUser();
    QVERIFY2(PopplerToolsPresent(), "pdfinfo and pdftoppm are missing: run scripts/install-deps.sh --tests");
}

void MainPrintTest::cleanup()
{
    qunsetenv("PRINTER");
    Printer().UsePrinter(nullptr);
    Application->DestroyForms();
}

void MainPrintTest::printsClientAreaAtProportionalSize()
{
    start();
    const QString pdf = output_.filePath("menu.pdf");
    Printer().UsePrinter(pdfPrinter(pdf, 300));
    BoxRecorder boxes;
    const QImage picture = clientAreaPicture();
    QCOMPARE(picture.size(), QSize(686, 434));
    Form1->N3->trigger();
    QVERIFY2(boxes.Boxes().empty(), qPrintable(boxes.Texts().join('|')));
    verifyPicture(pdf, picture);

    const QString second = output_.filePath("button.pdf");
    Printer().UsePrinter(pdfPrinter(second, 150));
    Form1->SpeedButton4->click();
    verifyPicture(second, picture);
}

// The picture is drawn afresh by the controls, so a grid scrolled down prints its rows in view:
// the page is far closer to the scrolled window than to the same window scrolled to the top.
void MainPrintTest::printsTheRowsInView()
{
    start();
    const QImage top = clientAreaPicture();
    Form1->ADOTable1->Last();
    QCoreApplication::processEvents();
    QVERIFY(Form1->DBGrid1->verticalScrollBar()->value() > 0);
    const QImage scrolled = clientAreaPicture();
    const QString pdf = output_.filePath("scrolled.pdf");
    Printer().UsePrinter(pdfPrinter(pdf, 96));
    Form1->N3->trigger();
    verifyPicture(pdf, scrolled);
    const QImage page = RenderFirstPage(pdf, 96);
    QVERIFY(mismatches(page, scrolled) * 3 < mismatches(page, top));
}

void MainPrintTest::printsThroughTheDefaultQueue()
{
    const QString queue = TestPrintQueue();
    if (const QString problem = PrintQueueProblem(queue); !problem.isEmpty())
        SKIP_WITHOUT_SERVICE(qPrintable(problem));
    if (!UseAsDefaultPrinter(queue))
        SKIP_WITHOUT_SERVICE("the print system does not take this process's default printer from PRINTER");
    start();
    PrintJobWatch watch(queue);
    BoxRecorder boxes;
    Form1->N3->trigger();
    QVERIFY2(boxes.Boxes().empty(), qPrintable(boxes.Texts().join('|')));
    QTRY_VERIFY_WITH_TIMEOUT(watch.Arrived(), 30000);
    verifyPicture(watch.File(), clientAreaPicture());
    QFile::remove(watch.File());
}

// While the first job is handed to the print system the window takes commands; a second Print
// is refused with the application error box, and the first job goes on to its page.
void MainPrintTest::secondPrintWhileHandingOverIsRefused()
{
    start();
    const QString pdf = output_.filePath("first.pdf");
    QSemaphore printSystemAnswers;
    Printer().UsePrinter(pdfPrinter(pdf, 96), std::nullopt, [&](const QString &, const QString &) {
        printSystemAnswers.acquire();
        return std::optional<QString>();
    });
    BoxRecorder boxes;
    QTimer::singleShot(0, Form1, [&] {
        Form1->SpeedButton4->click();
        printSystemAnswers.release();
    });

    Form1->N3->trigger();

    QCOMPARE(boxes.Texts(), QStringList{"Printing in progress."});
    QCOMPARE(PdfPageCount(pdf), 1);
    QVERIFY(!Printer().Printing());
}

int main(int argc, char **argv)
{
    TApplication application(argc, argv);
    MainPrintTest test;
    return QTest::qExec(&test, argc, argv);
}
#include "tst_mainprint.moc"

// Printing a window's picture on PDF printers of known resolution put in place of the default
// printer, read back as pixels; and the printer's failures, with no print server to be found.
#include "platform/failure/Exception.h"
#include "platform/printing/FormPrint.h"
#include "platform/printing/PrintJob.h"
#include "platform/printing/Printer.h"
#include "tests/support/PdfPages.h"

#include <QHeaderView>
#include <QLineEdit>
#include <QPainter>
#include <QPrinter>
#include <QScrollBar>
#include <QSemaphore>
#include <QStandardItemModel>
#include <QTableView>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <QVBoxLayout>
#include <cerrno>
#include <cstring>
#include <cups/cups.h>

namespace {

const QColor kAreaColour(20, 40, 120);
const QColor kMarkerColour(200, 30, 30);
const QColor kCoverColour(0, 200, 0);

// Fills the widget with one colour, so that its printed picture is a solid rectangle.
void Paint(QWidget *widget, const QColor &colour)
{
    QPalette palette = widget->palette();
    palette.setColor(QPalette::Window, colour);
    widget->setPalette(palette);
    widget->setAutoFillBackground(true);
}

std::unique_ptr<QWidget> SolidArea(QSize size)
{
    auto area = std::make_unique<QWidget>();
    area->resize(size);
    Paint(area.get(), kAreaColour);
    return area;
}

std::unique_ptr<QPrinter> PdfPrinter(const QString &file, int dpi, qreal borderPoints = 0)
{
    auto printer = std::make_unique<QPrinter>(QPrinter::HighResolution);
    printer->setOutputFormat(QPrinter::PdfFormat);
    printer->setOutputFileName(file);
    printer->setResolution(dpi);
    printer->setPageLayout(QPageLayout(QPageSize(QPageSize::A4), QPageLayout::Portrait,
                                       QMarginsF(borderPoints, borderPoints, borderPoints, borderPoints),
                                       QPageLayout::Point));
    return printer;
}

bool SameColour(QRgb pixel, const QColor &colour)
{
    return QColor(pixel).rgb() == colour.rgb();
}

// Whether any pixel of the picture has the colour.
bool Contains(const QImage &picture, const QColor &colour)
{
    for (int y = 0; y < picture.height(); ++y)
        for (int x = 0; x < picture.width(); ++x)
            if (SameColour(picture.pixel(x, y), colour))
                return true;
    return false;
}

QString ExpectFailure(const std::function<void()> &action)
{
    try {
        action();
    } catch (const EPrinter &failure) {
        return failure.Message();
    }
    return QStringLiteral("(no failure)");
}

// Distinct background colours for up to 256 rows of a table.
QColor RowColour(int row)
{
    return QColor(row, 255 - row, (row * 37) % 256);
}

} // namespace

class FormPrintTest : public QObject {
    Q_OBJECT

private slots:
    void initTestCase();
    void init();
    void cleanup();

    void unreachablePrintSystemIsASystemError_data();
    void unreachablePrintSystemIsASystemError();
    void pictureAtPageOriginByProportionalRule_data();
    void pictureAtPageOriginByProportionalRule();
    void wideWindowIsCutOffAtPrintableAreaOnOnePage();
    void jobHasAnEmptyDocumentName();
    void pictureIsClientAreaAsControlsDrawIt();
    void windowLyingOverTheAreaIsNotInPicture();
    void partsOutsideClientAreasAreLeftOut();
    void scrolledTablePrintsRowsInView();
    void printingInProgressLeavesEarlierJobUndisturbed();
    void printerThatCannotBeOpenedLeavesNoJob();
    void failureWhileDrawingEndsTheJob();
    void windowTakesInputWhileTheJobIsHandedOver();
    void refusalOfTheHandedOverJobIsReported();

private:
    QString pdfPath(const QString &name) const { return dir_.filePath(name); }

    QTemporaryDir dir_;
};

void FormPrintTest::initTestCase()
{
    // No print server answers at this address: the system has no default printer, and nothing
    // that a test prints can reach a real queue.
    qputenv("CUPS_SERVER", "/nonexistent/sock");
    QVERIFY(dir_.isValid());
    QVERIFY2(PopplerToolsPresent(), "pdfinfo and pdftoppm are missing: run scripts/install-deps.sh --tests");
}

void FormPrintTest::init()
{
    Printer().UsePrinter(nullptr);
}

void FormPrintTest::cleanup()
{
    if (Printer().Printing())
        Printer().EndDoc();
    Printer().UsePrinter(nullptr);
}

void FormPrintTest::unreachablePrintSystemIsASystemError_data()
{
    QTest::addColumn<QByteArray>("server");
    QTest::addColumn<int>("code");
    QTest::newRow("no scheduler's socket") << QByteArray("/nonexistent/sock") << ENOENT;
    QTest::newRow("nothing listens at the port") << QByteArray("127.0.0.1:1") << ECONNREFUSED;
}

// Qt sees no printer either way; the user is told that the print system cannot be reached, not
// that no printer is set up.
void FormPrintTest::unreachablePrintSystemIsASystemError()
{
    QFETCH(QByteArray, server);
    QFETCH(int, code);
    qputenv("CUPS_SERVER", server);
    cupsSetServer(nullptr); // CUPS reads the variable afresh
    const auto restore = qScopeGuard([] {
        qputenv("CUPS_SERVER", "/nonexistent/sock");
        cupsSetServer(nullptr);
    });
    const auto area = SolidArea(QSize(686, 434));
    const QString expected = QStringLiteral("System Error.  Code: %1.\n%2")
                                 .arg(code)
                                 .arg(QString::fromLocal8Bit(std::strerror(code)));

    QCOMPARE(ExpectFailure([&] { PrintForm(area.get()); }), expected);
    QCOMPARE(ExpectFailure([] { Printer().Resolution(); }), expected);
    QVERIFY(!Printer().Printing());
}

void FormPrintTest::pictureAtPageOriginByProportionalRule_data()
{
    QTest::addColumn<int>("deviceDpi");
    QTest::addColumn<int>("dpiX");
    QTest::addColumn<int>("dpiY");
    QTest::addColumn<qreal>("borderPoints");
    QTest::addColumn<QRect>("inkAt300Dpi");

    // 686 by 434 pixels at 96 pixels per inch are 7.146 by 4.521 inches on any printer.
    QTest::newRow("300 dpi") << 300 << 300 << 300 << 0.0 << QRect(0, 0, 2144, 1356);
    QTest::newRow("150 dpi") << 150 << 150 << 150 << 0.0 << QRect(0, 0, 2144, 1356);
    QTest::newRow("600 by 300 dpi") << 600 << 600 << 300 << 0.0 << QRect(0, 0, 2144, 1356);
    QTest::newRow("300 by 600 dpi") << 600 << 300 << 600 << 0.0 << QRect(0, 0, 2144, 1356);
    // A half-inch unprintable border moves the page's origin, and the picture with it.
    QTest::newRow("300 dpi, half-inch border") << 300 << 300 << 300 << 36.0 << QRect(150, 150, 2144, 1356);
}

void FormPrintTest::pictureAtPageOriginByProportionalRule()
{
    QFETCH(int, deviceDpi);
    QFETCH(int, dpiX);
    QFETCH(int, dpiY);
    QFETCH(qreal, borderPoints);
    QFETCH(QRect, inkAt300Dpi);
    const QString pdf = pdfPath(QStringLiteral("origin.pdf"));
    Printer().UsePrinter(PdfPrinter(pdf, deviceDpi, borderPoints), PrinterResolution{dpiX, dpiY});
    const auto area = SolidArea(QSize(686, 434));
    QCOMPARE(area->logicalDpiY(), 96);

    PrintForm(area.get());

    const QImage page = RenderFirstPage(pdf, 300);
    QVERIFY(!page.isNull());
    const QRect ink = InkBoundingBox(page);
    QVERIFY2(qAbs(ink.left() - inkAt300Dpi.left()) <= 1 && qAbs(ink.top() - inkAt300Dpi.top()) <= 1 &&
                 qAbs(ink.width() - inkAt300Dpi.width()) <= 1 &&
                 qAbs(ink.height() - inkAt300Dpi.height()) <= 1,
             qPrintable(QStringLiteral("picture printed at %1,%2 size %3x%4")
                            .arg(ink.left())
                            .arg(ink.top())
                            .arg(ink.width())
                            .arg(ink.height())));
    QCOMPARE(QColor(page.pixel(ink.center())).rgb(), kAreaColour.rgb());
    QCOMPARE(PdfPageCount(pdf), 1);
}

void FormPrintTest::wideWindowIsCutOffAtPrintableAreaOnOnePage()
{
    // A4 at 300 dpi is 2480 by 3508 dots; a half-inch border leaves 150..2329 by 150..3357.
    // The window is 9375 by 6250 dots wide and tall: far more than the page.
    const QString pdf = pdfPath(QStringLiteral("wide.pdf"));
    Printer().UsePrinter(PdfPrinter(pdf, 300, 36));
    const auto area = SolidArea(QSize(3000, 2000));
    QWidget marker(area.get());
    marker.setGeometry(96, 96, 96, 96);
    Paint(&marker, kMarkerColour);

    PrintForm(area.get());

    QCOMPARE(PdfPageCount(pdf), 1);
    const QImage page = RenderFirstPage(pdf, 300);
    QVERIFY(!page.isNull());
    const QRect ink = InkBoundingBox(page);
    QVERIFY2(qAbs(ink.left() - 150) <= 1 && qAbs(ink.top() - 150) <= 1 && qAbs(ink.right() - 2329) <= 1 &&
                 qAbs(ink.bottom() - 3357) <= 1,
             qPrintable(QStringLiteral("ink from %1,%2 to %3,%4")
                            .arg(ink.left())
                            .arg(ink.top())
                            .arg(ink.right())
                            .arg(ink.bottom())));
    // Not shrunk: the one-inch marker one inch from the corner is still one inch on paper, from
    // 450 to 749 (the rendering blends a few dots at its edges).
    for (const QPoint inside : {QPoint(455, 455), QPoint(744, 744)})
        QVERIFY(SameColour(page.pixel(inside), kMarkerColour));
    for (const QPoint outside : {QPoint(444, 600), QPoint(755, 600), QPoint(600, 444), QPoint(600, 755)})
        QVERIFY(SameColour(page.pixel(outside), kAreaColour));
}

void FormPrintTest::jobHasAnEmptyDocumentName()
{
    const QString pdf = pdfPath(QStringLiteral("untitled.pdf"));
    auto printer = PdfPrinter(pdf, 300);
    printer->setDocName(QStringLiteral("A name the printer had before"));
    Printer().UsePrinter(std::move(printer));
    const auto area = SolidArea(QSize(100, 100));

    PrintForm(area.get());

    const auto info = ReadPdfInfo(pdf);
    QVERIFY(info);
    QCOMPARE(info->title, QString());
}

void FormPrintTest::pictureIsClientAreaAsControlsDrawIt()
{
    // A client area that paints no background of its own: the picture is laid on its colour.
    QWidget area;
    area.resize(300, 200);
    QPalette palette = area.palette();
    palette.setColor(QPalette::Window, kAreaColour);
    area.setPalette(palette);
    QWidget corner(&area);
    corner.setGeometry(0, 0, 10, 10);
    Paint(&corner, kMarkerColour);
    QWidget hidden(&area);
    hidden.setGeometry(100, 100, 50, 50);
    Paint(&hidden, kCoverColour);
    area.show();
    hidden.hide();
    QVERIFY(QTest::qWaitForWindowExposed(&area));

    const QImage picture = RenderClientArea(&area);

    QCOMPARE(picture.size(), QSize(300, 200));
    QVERIFY(SameColour(picture.pixel(0, 0), kMarkerColour));
    QVERIFY(SameColour(picture.pixel(9, 9), kMarkerColour));
    QVERIFY(SameColour(picture.pixel(10, 10), kAreaColour));
    QVERIFY(SameColour(picture.pixel(299, 199), kAreaColour));
    QVERIFY(!Contains(picture, kCoverColour));
}

void FormPrintTest::windowLyingOverTheAreaIsNotInPicture()
{
    const auto area = SolidArea(QSize(400, 300));
    area->move(50, 50);
    area->show();
    QVERIFY(QTest::qWaitForWindowExposed(area.get()));
    // A window of the program's own, such as a hint or a dialog, over the middle of the area.
    QWidget cover(area.get(), Qt::Tool | Qt::FramelessWindowHint);
    Paint(&cover, kCoverColour);
    cover.setGeometry(QRect(area->mapToGlobal(QPoint(100, 100)), QSize(200, 100)));
    cover.show();
    cover.raise();
    QVERIFY(QTest::qWaitForWindowExposed(&cover));

    const QImage picture = RenderClientArea(area.get());

    QCOMPARE(picture.size(), QSize(400, 300));
    QVERIFY(!Contains(picture, kCoverColour));
    QVERIFY(SameColour(picture.pixel(200, 150), kAreaColour));
}

// A view's scroll bars and a control's edge strip are drawn outside their client areas, so
// the area's own colour shows there; the view's frame and content stay.
void FormPrintTest::partsOutsideClientAreasAreLeftOut()
{
    QStandardItemModel model(100, 20);
    for (int row = 0; row < model.rowCount(); ++row)
        for (int column = 0; column < model.columnCount(); ++column)
            model.setData(model.index(row, column), RowColour(row), Qt::BackgroundRole);
    const auto area = SolidArea(QSize(400, 300));
    auto *table = new QTableView(area.get());
    table->setModel(&model);
    table->setSelectionMode(QAbstractItemView::NoSelection);
    table->setGeometry(10, 40, 300, 200);
    auto *bar = new QWidget(area.get());
    bar->setGeometry(0, 0, 400, 30);
    Paint(bar, kMarkerColour);
    SetNonClientMargins(bar, QMargins(0, 2, 0, 0));
    area->show();
    QVERIFY(QTest::qWaitForWindowExposed(area.get()));
    QScrollBar *vertical = table->verticalScrollBar();
    QScrollBar *horizontal = table->horizontalScrollBar();
    QVERIFY(vertical->isVisible() && horizontal->isVisible());

    const QImage picture = RenderClientArea(area.get());

    const auto centreOf = [&](QWidget *widget) { return widget->mapTo(area.get(), widget->rect().center()); };
    QVERIFY(SameColour(picture.pixel(centreOf(vertical)), kAreaColour));
    QVERIFY(SameColour(picture.pixel(centreOf(horizontal)), kAreaColour));
    const QPoint corner(vertical->mapTo(area.get(), QPoint(0, 0)).x() + 2,
                        horizontal->mapTo(area.get(), QPoint(0, 0)).y() + 2);
    QVERIFY(SameColour(picture.pixel(corner), kAreaColour));
    QVERIFY(SameColour(picture.pixel(200, 0), kAreaColour));
    QVERIFY(SameColour(picture.pixel(200, 1), kAreaColour));
    QVERIFY(SameColour(picture.pixel(200, 2), kMarkerColour));
    // The frame is the view's border, and the rows in view are its content.
    QVERIFY(!SameColour(picture.pixel(10, 140), kAreaColour));
    const QRect cell = table->visualRect(model.index(2, 1));
    const QPoint inCell = table->viewport()->mapTo(area.get(), QPoint(cell.left() + 3, cell.center().y()));
    QVERIFY(SameColour(picture.pixel(inCell), RowColour(2)));
}

void FormPrintTest::scrolledTablePrintsRowsInView()
{
    QStandardItemModel model(200, 3);
    for (int row = 0; row < model.rowCount(); ++row)
        for (int column = 0; column < model.columnCount(); ++column)
            model.setData(model.index(row, column), RowColour(row), Qt::BackgroundRole);
    QWidget area;
    area.resize(686, 434);
    auto *layout = new QVBoxLayout(&area);
    auto *table = new QTableView;
    table->setModel(&model);
    table->setSelectionMode(QAbstractItemView::NoSelection);
    layout->addWidget(table);
    area.show();
    QVERIFY(QTest::qWaitForWindowExposed(&area));
    table->scrollTo(model.index(120, 0), QAbstractItemView::PositionAtTop);
    QCOMPARE(table->rowAt(0), 120);

    const QImage picture = RenderClientArea(&area);

    const int firstRow = table->rowAt(0);
    const int lastRow = table->rowAt(table->viewport()->height() - 1);
    QVERIFY(lastRow > firstRow);
    const QPoint viewportOrigin = table->viewport()->mapTo(&area, QPoint(0, 0));
    for (int row = firstRow; row <= lastRow; ++row) {
        const QRect cell = table->visualRect(model.index(row, 1));
        const QPoint inPicture = viewportOrigin + QPoint(cell.left() + 3, cell.center().y());
        if (inPicture.y() >= viewportOrigin.y() + table->viewport()->height())
            break;
        QVERIFY2(SameColour(picture.pixel(inPicture), RowColour(row)),
                 qPrintable(QStringLiteral("row %1 is not where the view shows it").arg(row)));
    }
    QVERIFY(!Contains(picture, RowColour(0)));
    QVERIFY(!Contains(picture, RowColour(119)));
}

void FormPrintTest::printingInProgressLeavesEarlierJobUndisturbed()
{
    const QString pdf = pdfPath(QStringLiteral("earlier.pdf"));
    Printer().UsePrinter(PdfPrinter(pdf, 300));
    const auto area = SolidArea(QSize(96, 96));
    {
        PrintJob earlier(Printer(), QStringLiteral("Earlier job"));

        QCOMPARE(ExpectFailure([&] { PrintForm(area.get()); }), QStringLiteral("Printing in progress"));
        QVERIFY(Printer().Printing());

        Printer().Canvas().fillRect(QRect(0, 0, 300, 300), kMarkerColour);
        earlier.Finish();
    }
    QVERIFY(!Printer().Printing());
    const auto info = ReadPdfInfo(pdf);
    QVERIFY(info);
    QCOMPARE(info->pages, 1);
    QCOMPARE(info->title, QStringLiteral("Earlier job"));
    const QRect ink = InkBoundingBox(RenderFirstPage(pdf, 300));
    QVERIFY2(qAbs(ink.width() - 300) <= 1 && qAbs(ink.height() - 300) <= 1,
             "the earlier job's page is not as it drew it");
}

void FormPrintTest::printerThatCannotBeOpenedLeavesNoJob()
{
    Printer().UsePrinter(PdfPrinter(pdfPath(QStringLiteral("no/such/folder/x.pdf")), 300));
    const auto area = SolidArea(QSize(96, 96));

    QCOMPARE(ExpectFailure([&] { PrintForm(area.get()); }), QStringLiteral("Printer selected is not valid"));
    QVERIFY(!Printer().Printing());

    const QString pdf = pdfPath(QStringLiteral("after.pdf"));
    Printer().UsePrinter(PdfPrinter(pdf, 300));
    PrintForm(area.get());
    QCOMPARE(PdfPageCount(pdf), 1);
}

void FormPrintTest::failureWhileDrawingEndsTheJob()
{
    const QString pdf = pdfPath(QStringLiteral("interrupted.pdf"));
    Printer().UsePrinter(PdfPrinter(pdf, 300));

    try {
        PrintJob job(Printer(), QString());
        Printer().Canvas().fillRect(QRect(0, 0, 300, 300), kMarkerColour);
        throw Exception(QStringLiteral("drawing failed"));
    } catch (const Exception &failure) {
        QCOMPARE(failure.Message(), QStringLiteral("drawing failed"));
    }

    QVERIFY(!Printer().Printing());
    const auto info = ReadPdfInfo(pdf);
    QVERIFY2(info, "the interrupted job was not ended");
    QCOMPARE(info->pages, 1);
}

// While the finished job is handed to the print system, the event loop goes on: input reaches
// the windows, and a second Print is refused without disturbing the first.
void FormPrintTest::windowTakesInputWhileTheJobIsHandedOver()
{
    const QString pdf = pdfPath(QStringLiteral("handed-over.pdf"));
    QSemaphore printSystemAnswers;
    QString handedOver;
    Printer().UsePrinter(PdfPrinter(pdf, 300), std::nullopt, [&](const QString &file, const QString &) {
        handedOver = file;
        printSystemAnswers.acquire();
        return std::optional<QString>();
    });
    const auto area = SolidArea(QSize(96, 96));
    QLineEdit input;
    input.show();
    QVERIFY(QTest::qWaitForWindowExposed(&input));
    QString secondPrint;
    QTimer::singleShot(0, &input, [&] {
        QTest::keyClicks(&input, "typed");
        secondPrint = ExpectFailure([&] { PrintForm(area.get()); });
        printSystemAnswers.release();
    });

    PrintForm(area.get());

    QCOMPARE(input.text(), QStringLiteral("typed"));
    QCOMPARE(secondPrint, QStringLiteral("Printing in progress"));
    QCOMPARE(handedOver, pdf);
    QVERIFY(!Printer().Printing());
    QCOMPARE(PdfPageCount(pdf), 1);
}

void FormPrintTest::refusalOfTheHandedOverJobIsReported()
{
    Printer().UsePrinter(
        PdfPrinter(pdfPath(QStringLiteral("refused.pdf")), 300), std::nullopt,
        [](const QString &, const QString &) { return std::optional<QString>(u"Forbidden"_qs); });
    const auto area = SolidArea(QSize(96, 96));

    QCOMPARE(ExpectFailure([&] { PrintForm(area.get()); }),
             QStringLiteral("Printing failed: the print system refused the job (Forbidden)"));
    QVERIFY(!Printer().Printing());
}

QTEST_MAIN(FormPrintTest)
#include "tst_formprint.moc"

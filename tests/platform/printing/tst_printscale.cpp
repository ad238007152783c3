// The proportional rule that sizes a printed window picture in printer dots.
#include "platform/printing/PrintScale.h"

#include <QTest>

class PrintScaleTest : public QObject {
    Q_OBJECT

private slots:
    void printedSize_data();
    void printedSize();
};

void PrintScaleTest::printedSize_data()
{
    QTest::addColumn<QSize>("picture");
    QTest::addColumn<int>("screenPpi");
    QTest::addColumn<int>("dpiX");
    QTest::addColumn<int>("dpiY");
    QTest::addColumn<QSize>("printed");

    QTest::newRow("designed client area, 300 dpi")
        << QSize(686, 434) << 96 << 300 << 300 << QSize(2144, 1356);
    QTest::newRow("designed client area, 600 by 300 dpi")
        << QSize(686, 434) << 96 << 600 << 300 << QSize(4288, 1356);
    QTest::newRow("designed client area, 300 by 600 dpi")
        << QSize(686, 434) << 96 << 300 << 600 << QSize(2144, 2713);
    QTest::newRow("screen at the printer's resolution")
        << QSize(686, 434) << 300 << 300 << 300 << QSize(686, 434);
    QTest::newRow("printer coarser than the screen") << QSize(686, 434) << 96 << 72 << 72 << QSize(515, 326);
    // 1 * 48 / 96 = 0.5 and 3 * 80 / 96 = 2.5: halves go up; 2.4 and 2.6 go to the nearest dot.
    QTest::newRow("exact halves round up") << QSize(1, 3) << 96 << 48 << 80 << QSize(1, 3);
    QTest::newRow("below and above half") << QSize(12, 13) << 96 << 19 << 19 << QSize(2, 3);
    QTest::newRow("large screen figure") << QSize(686, 434) << 144 << 300 << 300 << QSize(1429, 904);
    QTest::newRow("empty picture") << QSize(0, 0) << 96 << 300 << 300 << QSize(0, 0);
    QTest::newRow("widest widget on a 2400 dpi printer")
        << QSize(16777215, 1) << 96 << 2400 << 2400 << QSize(419430375, 25);
}

void PrintScaleTest::printedSize()
{
    QFETCH(QSize, picture);
    QFETCH(int, screenPpi);
    QFETCH(int, dpiX);
    QFETCH(int, dpiY);
    QFETCH(QSize, printed);

    QCOMPARE(ProportionalSize(picture, screenPpi, PrinterResolution{dpiX, dpiY}), printed);
}

QTEST_APPLESS_MAIN(PrintScaleTest)
#include "tst_printscale.moc"

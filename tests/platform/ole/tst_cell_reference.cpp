// Cell references of the built-in spreadsheet server: which texts name a cell, and which cell.

#include "platform/ole/excel/CellReference.h"

#include <QTest>

class TestCellReference : public QObject {
    Q_OBJECT

private slots:
    void namesCell_data();
    void namesCell();
    void refusesNonCells_data();
    void refusesNonCells();
};

void TestCellReference::namesCell_data()
{
    QTest::addColumn<QString>("reference");
    QTest::addColumn<uint>("row");
    QTest::addColumn<uint>("column");

    QTest::newRow("first cell") << "A1" << 0u << 0u;
    QTest::newRow("lower case") << "h1" << 0u << 7u;
    QTest::newRow("last single letter") << "Z9" << 8u << 25u;
    QTest::newRow("first two letters") << "AA10" << 9u << 26u;
    QTest::newRow("export row") << "H100001" << 100000u << 7u;
    QTest::newRow("last cell of the sheet") << "XFD1048576" << 1048575u << 16383u;
}

void TestCellReference::namesCell()
{
    QFETCH(QString, reference);
    QFETCH(uint, row);
    QFETCH(uint, column);

    const std::optional<CellPosition> cell = ParseCellReference(reference);
    QVERIFY(cell);
    QCOMPARE(cell->row, row);
    QCOMPARE(cell->column, column);
}

void TestCellReference::refusesNonCells_data()
{
    QTest::addColumn<QString>("reference");

    QTest::newRow("empty") << "";
    QTest::newRow("column only") << "A";
    QTest::newRow("row only") << "1";
    QTest::newRow("row zero") << "A0";
    QTest::newRow("leading zero") << "A01";
    QTest::newRow("row past the sheet") << "A1048577";
    QTest::newRow("eight digits") << "A10485760";
    QTest::newRow("column past XFD") << "XFE1";
    QTest::newRow("four letters") << "AAAA1";
    QTest::newRow("absolute") << "$A$1";
    QTest::newRow("range of cells") << "A1:B2";
    QTest::newRow("leading space") << " A1";
    QTest::newRow("trailing space") << "A1 ";
    QTest::newRow("negative row") << "A-1";
    QTest::newRow("row before column") << "1A";
    QTest::newRow("Cyrillic letter") << "Б1";
    QTest::newRow("dotless i") << QString::fromUtf8("\u01311");
    QTest::newRow("Arabic-Indic digit") << QString::fromUtf8("A\u0661");
}

void TestCellReference::refusesNonCells()
{
    QFETCH(QString, reference);
    QVERIFY(!ParseCellReference(reference));
}

QTEST_APPLESS_MAIN(TestCellReference)
#include "tst_cell_reference.moc"

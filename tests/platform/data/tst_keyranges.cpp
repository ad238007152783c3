// The ranges a large table is read in: together they hold every key from the first to the last,
// in order, each once, wherever the keys lie.

#include "platform/data/snapshot/KeyRanges.h"

#include <QtTest>
#include <limits>

class KeyRangesTest : public QObject {
    Q_OBJECT
private slots:
    void rangesCoverEveryKeyOnce_data();
    void rangesCoverEveryKeyOnce();
};

void KeyRangesTest::rangesCoverEveryKeyOnce_data()
{
    QTest::addColumn<qint64>("first");
    QTest::addColumn<qint64>("last");
    QTest::addColumn<int>("count");
    QTest::addColumn<int>("expectedRanges");
    constexpr qint64 smallest = std::numeric_limits<qint64>::min();
    constexpr qint64 largest = std::numeric_limits<qint64>::max();
    QTest::newRow("positive keys") << qint64(1) << qint64(1000000) << 4 << 4;
    QTest::newRow("keys from below zero") << qint64(-50) << qint64(299947) << 3 << 3;
    QTest::newRow("negative keys only") << qint64(-1000) << qint64(-1) << 4 << 4;
    QTest::newRow("one key") << qint64(-7) << qint64(-7) << 4 << 1;
    QTest::newRow("fewer keys than ranges") << qint64(-2) << qint64(0) << 8 << 3;
    QTest::newRow("every key there is") << smallest << largest << 16 << 16;
    QTest::newRow("from the smallest key") << smallest << smallest + 9 << 4 << 4;
}

void KeyRangesTest::rangesCoverEveryKeyOnce()
{
    QFETCH(qint64, first);
    QFETCH(qint64, last);
    QFETCH(int, count);
    QFETCH(int, expectedRanges);
    const std::vector<KeyRange> ranges = CutKeyRanges(first, last, count);
    QCOMPARE(int(ranges.size()), expectedRanges);
    QCOMPARE(ranges.front().first, first);
    QCOMPARE(ranges.back().last, last);
    for (size_t i = 0; i < ranges.size(); ++i) {
        QVERIFY2(ranges[i].first <= ranges[i].last, qPrintable(QString::number(i)));
        if (i > 0)
            QCOMPARE(ranges[i].first, ranges[i - 1].last + 1);
    }
}

QTEST_APPLESS_MAIN(KeyRangesTest)
#include "tst_keyranges.moc"

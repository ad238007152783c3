// Which copies a labels job takes from the sample accounts: named inventory numbers in the order
// named, a range, a batch told apart from the same КСУ number of another year or fund, copies
// received since a date; the written-off ones left out and named; and every choice that takes
// nothing refused with why.
#include "catalogue/accounts/CopySelection.h"
#include "platform/failure/Exception.h"
#include "tests/accounts/SampleAccounts.h"

#include <QtTest>

namespace {

// Each test slot runs once per row that its _data partner fills in. Small builders make a
// CopySelection for each kind of choice. chosen() passes it with SampleAccounts() to ChooseCopies
// and compares the copies, the written-off ones and the description, while refused() expects an
// Exception and looks for a fragment of its message. typedForms() stands apart: it gives one typed
// string to both ReadBatchNumber and ReadInventoryRange, so that what one form accepts is checked
// against the other.
CopySelection inventories(std::vector<qint64> numbers)
{
    // The kind is left at its default, so these rows also depend on a default CopySelection
    // meaning a choice by named numbers.
    CopySelection selection;
    selection.inventories = std::move(numbers);
    return selection;
}

CopySelection range(qint64 from, qint64 to)
{
    CopySelection selection;
    selection.kind = CopySelection::Kind::Range;
    selection.from = from;
    selection.to = to;
    return selection;
}

// Without a year the latest one holding that record number in the fund is taken: record 1 of the
// main fund is in 2026 and 2027, so 2027 answers.
CopySelection batchNumbered(int record, std::optional<int> year, Fund fund = Fund::Main)
{
    CopySelection selection;
    selection.kind = CopySelection::Kind::Batch;
    selection.batchRecord = record;
    selection.batchYear = year;
    selection.fund = fund;
    return selection;
}

CopySelection since(QDate date)
{
    CopySelection selection;
    selection.kind = CopySelection::Kind::Since;
    selection.since = date;
    return selection;
}

// The order of the copies is kept, so a comparison of the lists checks the order as well as the
// contents.
QList<qint64> numbersOf(const std::vector<Copy> &copies)
{
    QList<qint64> numbers;
    for (const Copy &copy : copies)
        numbers.append(copy.inventory);
    return numbers;
}

} // namespace

// Qt Test carries column values in QVariant, so the type has to be declared, at global scope,
// before addColumn and QFETCH use it.
Q_DECLARE_METATYPE(CopySelection)

class CopySelectionTest : public QObject {
    Q_OBJECT
private slots:
    void chosen_data()
    {
        QTest::addColumn<CopySelection>("selection");
        QTest::addColumn<QList<qint64>>("copies");
        QTest::addColumn<QList<qint64>>("writtenOff");
        QTest::addColumn<QString>("what");
        // SampleAccounts: КСУ record 1 of the main fund in 2026 (101–104, of which 102 and 103 are
        // written off) and in 2027 (107, written off, and 108), record 2 of 2027 (109), record 1 of
        // the textbooks in 2026 (105, written off, and 106).
        QTest::newRow("numbers in the order named, once each")
            << inventories({109, 101, 109, 104}) << QList<qint64>{109, 101, 104} << QList<qint64>{}
            << "инв. № 109, 101, 109, 104";
        // The description speaks of what was asked, not of what is left: 101 to 104 fold into one
        // range though 102 and 103 are written off, and 106 stands alone.
        QTest::newRow("consecutive numbers said as a range")
            << inventories({101, 102, 103, 104, 106}) << QList<qint64>{101, 104, 106}
            << QList<qint64>{102, 103} << "инв. № 101–104, 106";
        QTest::newRow("a written-off number left out")
            << inventories({106, 105}) << QList<qint64>{106} << QList<qint64>{105} << "инв. № 106, 105";
        // 90 to 100 were never given, yet a range passes over such gaps. A list that names a
        // number never given is refused instead.
        QTest::newRow("a range, numbers never given and all")
            << range(90, 104) << QList<qint64>{101, 104} << QList<qint64>{102, 103} << "инв. № 90–104";
        // The year found is put into the description, though the choice left it out.
        QTest::newRow("batch number alone: the latest year's")
            << batchNumbered(1, std::nullopt) << QList<qint64>{108} << QList<qint64>{107}
            << "партия — запись КСУ № 1 за 2027 г. (фонд основной)";
        QTest::newRow("batch number of a year")
            << batchNumbered(1, 2026) << QList<qint64>{101, 104} << QList<qint64>{102, 103}
            << "партия — запись КСУ № 1 за 2026 г. (фонд основной)";
        // The fund is settled before the latest year: record 1 of the textbooks exists in 2026
        // only, so the main fund's 2027 does not draw the choice away.
        QTest::newRow("the same number in the textbooks' fund")
            << batchNumbered(1, std::nullopt, Fund::Textbooks) << QList<qint64>{106} << QList<qint64>{105}
            << "партия — запись КСУ № 1 за 2026 г. (фонд учебный)";
        QTest::newRow("received since a date, the day itself included")
            << since(QDate(2027, 1, 15)) << QList<qint64>{108, 109} << QList<qint64>{107}
            << "поступившие с 15.01.2027";
    }
    void chosen()
    {
        QFETCH(CopySelection, selection);
        QFETCH(QList<qint64>, copies);
        QFETCH(QList<qint64>, writtenOff);
        QFETCH(QString, what);
        const ChosenCopies chosen = ChooseCopies(SampleAccounts(), selection);
        QCOMPARE(numbersOf(chosen.copies), copies);
        QCOMPARE(numbersOf(chosen.writtenOff), writtenOff);
        QCOMPARE(chosen.what, what);
    }

    void refused_data()
    {
        QTest::addColumn<CopySelection>("selection");
        QTest::addColumn<QString>("said");
        // One unknown number refuses the whole list, even with 101 in it. The message names just
        // the unknown ones, with 110 and 111 folded into a range.
        QTest::newRow("numbers never given")
            << inventories({101, 110, 111, 113}) << "Инвентарных номеров 110–111, 113 нет";
        QTest::newRow("no number") << inventories({}) << "Не названо ни одного";
        QTest::newRow("a range without copies") << range(1, 100) << "Экземпляров не выбрано (инв. № 1–100)";
        QTest::newRow("a range backwards") << range(109, 101) << "первый номер должен быть не больше";
        // Record 2 exists in 2027, but a year once named is binding and no other is tried.
        QTest::newRow("no batch of that year")
            << batchNumbered(2, 2026) << "Записи КСУ № 2 за 2026 г. (фонд основной) нет";
        // With no year asked for, the message has none to name.
        QTest::newRow("no batch of that fund")
            << batchNumbered(2, std::nullopt, Fund::Textbooks) << "Записи КСУ № 2 (фонд учебный) нет";
        QTest::newRow("nothing received since") << since(QDate(2027, 3, 1)) << "поступившие с 01.03.2027";
        // Some written-off copies are left out quietly, but when none remains the choice is
        // refused. 103, 102 are in falling order and are not folded into a range.
        QTest::newRow("every copy chosen written off")
            << inventories({103, 102}) << "Все выбранные экземпляры (инв. № 103, 102) списаны";
    }
    void refused()
    {
        QFETCH(CopySelection, selection);
        QFETCH(QString, said);
        try {
            ChooseCopies(SampleAccounts(), selection);
            // Reached only if nothing was thrown; without it a choice wrongly accepted would pass
            // the test.
            QFAIL("the choice was taken");
        } catch (const Exception &refusal) {
            QVERIFY2(refusal.Message().contains(said), qPrintable(refusal.Message()));
        }
    }

    void typedForms_data()
    {
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QString>("batch");
        QTest::addColumn<QString>("range");
        // A bare number is good in both forms: batch 3 of no stated year, or the range from 3 to
        // 3.
        QTest::newRow("a number") << "3"
                                  << "3"
                                  << "3-3";
        QTest::newRow("number and year") << "3/2026"
                                         << "3/2026"
                                         << "";
        QTest::newRow("a range with a hyphen") << "1500-1520"
                                               << ""
                                               << "1500-1520";
        // Outer and inner spaces are dropped and the en dash is read as a hyphen.
        QTest::newRow("a range with a dash and spaces") << " 1500 – 1520 "
                                                        << ""
                                                        << "1500-1520";
        // A backwards range is turned away here at reading, and by ChooseCopies too when a
        // selection is built directly.
        QTest::newRow("a range backwards") << "1520-1500"
                                           << ""
                                           << "";
        QTest::newRow("zero") << "0"
                              << ""
                              << "";
        QTest::newRow("a word") << "третья"
                                << ""
                                << "";
        QTest::newRow("a two-digit year") << "3/26"
                                          << ""
                                          << "";
    }
    void typedForms()
    {
        QFETCH(QString, typed);
        QFETCH(QString, batch);
        QFETCH(QString, range);
        const auto number = ReadBatchNumber(typed);
        // The parsed pair is put back into text so that one string column can hold either result:
        // 3 with 2026 gives "3/2026". A failed reading gives a null QString, which compares equal
        // to the empty string in the row.
        const QString readBatch =
            !number ? QString()
                    : QString::number(number->first) +
                          (number->second ? QStringLiteral("/%1").arg(*number->second) : QString());
        QCOMPARE(readBatch, batch);
        const auto numbers = ReadInventoryRange(typed);
        QCOMPARE(numbers ? QStringLiteral("%1-%2").arg(numbers->first).arg(numbers->second) : QString(),
                 range);
    }
};

QTEST_APPLESS_MAIN(CopySelectionTest)
#include "tst_copyselection.moc"

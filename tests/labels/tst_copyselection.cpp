// Which copies a labels job takes: named inventory numbers in the order named, a range, a batch
// told apart from the same КСУ number of another year or fund, copies received since a date; the
// written-off ones left out and named; and every choice that takes nothing refused with why.
#include "catalogue/accounts/CopySelection.h"
#include "platform/failure/Exception.h"

#include <QtTest>

namespace {

Batch batch(qint64 id, QDate date, Fund fund, int record)
{
    Batch made;
    made.id = id;
    made.date = date;
    made.fund = fund;
    made.record = record;
    return made;
}

// Record № 3 of 2026 and of 2027 in the main fund, record № 1 of 2027 in each fund; copy 1504 is
// written off.
AccountsSnapshot accounts()
{
    AccountsSnapshot snapshot;
    snapshot.batches = {
        batch(1, QDate(2026, 5, 20), Fund::Main, 3), batch(2, QDate(2027, 1, 10), Fund::Main, 1),
        batch(3, QDate(2027, 1, 12), Fund::Textbooks, 1), batch(4, QDate(2027, 2, 3), Fund::Main, 3)};
    const std::vector<std::pair<qint64, qint64>> copies = {{1500, 1}, {1501, 1}, {1502, 2}, {1503, 2},
                                                           {1504, 2}, {1505, 3}, {1506, 4}, {1507, 4}};
    for (const auto &[inventory, batchId] : copies) {
        Copy copy;
        copy.inventory = inventory;
        copy.barcode = QString::number(inventory);
        copy.book = 1;
        copy.batch = batchId;
        if (inventory == 1504)
            copy.act = 1;
        snapshot.copies.push_back(copy);
    }
    // Out of order, as a store may read them.
    std::swap(snapshot.copies[0], snapshot.copies[7]);
    return snapshot;
}

CopySelection inventories(std::vector<qint64> numbers)
{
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

QList<qint64> numbersOf(const std::vector<Copy> &copies)
{
    QList<qint64> numbers;
    for (const Copy &copy : copies)
        numbers.append(copy.inventory);
    return numbers;
}

} // namespace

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
        QTest::newRow("numbers in the order named, once each")
            << inventories({1507, 1500, 1507, 1502}) << QList<qint64>{1507, 1500, 1502} << QList<qint64>{}
            << "инв. № 1507, 1500, 1507, 1502";
        QTest::newRow("a written-off number left out")
            << inventories({1503, 1504}) << QList<qint64>{1503} << QList<qint64>{1504} << "инв. № 1503, 1504";
        QTest::newRow("a range, gaps and all") << range(1490, 1503) << QList<qint64>{1500, 1501, 1502, 1503}
                                               << QList<qint64>{} << "инв. № 1490–1503";
        QTest::newRow("batch number alone: the latest year's")
            << batchNumbered(3, std::nullopt) << QList<qint64>{1506, 1507} << QList<qint64>{}
            << "партия — запись КСУ № 3 за 2027 г. (фонд основной)";
        QTest::newRow("batch number of a year")
            << batchNumbered(3, 2026) << QList<qint64>{1500, 1501} << QList<qint64>{}
            << "партия — запись КСУ № 3 за 2026 г. (фонд основной)";
        QTest::newRow("batch of the main fund, its written-off copy left out")
            << batchNumbered(1, std::nullopt) << QList<qint64>{1502, 1503} << QList<qint64>{1504}
            << "партия — запись КСУ № 1 за 2027 г. (фонд основной)";
        QTest::newRow("the same number in the textbooks' fund")
            << batchNumbered(1, 2027, Fund::Textbooks) << QList<qint64>{1505} << QList<qint64>{}
            << "партия — запись КСУ № 1 за 2027 г. (фонд учебный)";
        QTest::newRow("received since a date, the day itself included")
            << since(QDate(2027, 1, 12)) << QList<qint64>{1505, 1506, 1507} << QList<qint64>{}
            << "поступившие с 12.01.2027";
    }
    void chosen()
    {
        QFETCH(CopySelection, selection);
        QFETCH(QList<qint64>, copies);
        QFETCH(QList<qint64>, writtenOff);
        QFETCH(QString, what);
        const ChosenCopies chosen = ChooseCopies(accounts(), selection);
        QCOMPARE(numbersOf(chosen.copies), copies);
        QCOMPARE(numbersOf(chosen.writtenOff), writtenOff);
        QCOMPARE(chosen.what, what);
    }

    void refused_data()
    {
        QTest::addColumn<CopySelection>("selection");
        QTest::addColumn<QString>("said");
        QTest::newRow("a number never given")
            << inventories({1501, 1620, 1621}) << "Инвентарных номеров 1620, 1621 нет";
        QTest::newRow("no number") << inventories({}) << "Не названо ни одного";
        QTest::newRow("a range without copies") << range(1, 1499) << "Экземпляров не выбрано (инв. № 1–1499)";
        QTest::newRow("a range backwards") << range(1510, 1500) << "первый номер должен быть не больше";
        QTest::newRow("no batch of that year")
            << batchNumbered(3, 2025) << "Записи КСУ № 3 за 2025 г. (фонд основной) нет";
        QTest::newRow("no batch of that fund")
            << batchNumbered(3, std::nullopt, Fund::Textbooks) << "Записи КСУ № 3 (фонд учебный) нет";
        QTest::newRow("nothing received since") << since(QDate(2027, 3, 1)) << "поступившие с 01.03.2027";
        QTest::newRow("every copy chosen written off")
            << inventories({1504}) << "Все выбранные экземпляры (инв. № 1504) списаны";
    }
    void refused()
    {
        QFETCH(CopySelection, selection);
        QFETCH(QString, said);
        try {
            ChooseCopies(accounts(), selection);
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
        QTest::newRow("a number") << "3"
                                  << "3"
                                  << "3-3";
        QTest::newRow("number and year") << "3/2026"
                                         << "3/2026"
                                         << "";
        QTest::newRow("a range with a hyphen") << "1500-1520"
                                               << ""
                                               << "1500-1520";
        QTest::newRow("a range with a dash and spaces") << " 1500 – 1520 "
                                                        << ""
                                                        << "1500-1520";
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

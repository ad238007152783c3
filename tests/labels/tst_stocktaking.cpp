// Stocktaking over the sample accounts: each scan's outcome as a table, the copies not found with
// their totals to the kopeck, the found copies, the draft act of the lost copies as PlanWriteOff
// takes it, a hand scanner's file, and the report's CSV bytes.
#include "catalogue/accounts/StocktakingCheck.h"
#include "output/registers/RegisterCsv.h"
#include "output/registers/RegisterWriters.h"
#include "output/registers/StocktakingReport.h"
#include "tests/accounts/SampleAccounts.h"
#include "tests/support/MissingService.h"
#include "tests/support/PdfPages.h"

#include <QTemporaryDir>
#include <QtTest>

namespace {

// The sample's held copies: 101, 109 (Пушкин) and 104 (Педагогика, kept in the reading room) and
// 108 (a brochure, barcode LIB108) in the main fund, 106 (Физика) among the textbooks; 102, 103,
// 105 and 107 written off.
AccountsSnapshot accounts()
{
    // The shared sample comes by value, so these two changes stay within this file. They give one
    // copy a place of its own and another a barcode that differs from its inventory number.
    AccountsSnapshot snapshot = SampleAccounts();
    for (Copy &copy : snapshot.copies) {
        if (copy.inventory == 104)
            copy.place = QStringLiteral("читальный зал");
        if (copy.inventory == 108)
            copy.barcode = QStringLiteral("LIB108");
    }
    return snapshot;
}

// Time and device are fixed, so a test varies only the code read and, if need be, the place it was
// read at.
StocktakingScan scan(const QString &text, const QString &place = QStringLiteral("абонемент"))
{
    return {text, QDateTime(QDate(2027, 4, 1), QTime(10, 0)), QStringLiteral("каб-12"), place};
}

// A stocktaking of the whole fund begun on 1 April 2027 with these scans at the абонемент.
Stocktaking stocktakingOf(std::vector<StocktakingScan> scans)
{
    Stocktaking stocktaking;
    stocktaking.started = QDate(2027, 4, 1);
    stocktaking.scans = std::move(scans);
    return stocktaking;
}

} // namespace

// StocktakingCheck answers scan by scan, as at the desk, while CheckStocktaking() goes through a
// whole stocktaking and adds the copies not found. Each test builds its own snapshot, so none
// depends on another having run.
class TestStocktaking : public QObject {
    Q_OBJECT

private slots:
    // The expected text is the book, a colon and the outcome, with the act, the place or the fund
    // in brackets where that helps find the copy.
    void outcome_data()
    {
        QTest::addColumn<int>("scope"); // StocktakingScope::Kind
        QTest::addColumn<QStringList>("earlier");
        QTest::addColumn<QString>("scanned");
        QTest::addColumn<QString>("text");
        const int whole = int(StocktakingScope::Kind::WholeFund), main = int(StocktakingScope::Kind::OneFund);
        QTest::newRow("на месте") << whole << QStringList() << "101"
                                  << "Пушкин А. С. Евгений Онегин : роман в стихах: на месте";
        // Scans are made at the абонемент unless told otherwise, and 104 belongs in the reading
        // room. The answer names the place where the copy should be, not where it was scanned.
        QTest::newRow("another place") << whole << QStringList() << "104"
                                       << "Иванов И. И. Педагогика: не на своём месте (читальный зал)";
        QTest::newRow("written off") << whole << QStringList() << "103"
                                     << "Пушкин А. С. Евгений Онегин : роман в стихах: списан (акт № 2)";
        // Copy 109 is known to be out because outcome() passes its number to the check; the scan
        // itself doesn't show it.
        QTest::newRow("on loan") << whole << QStringList() << "109"
                                 << "Пушкин А. С. Евгений Онегин : роман в стихах: выдан";
        QTest::newRow("not in the catalogue") << whole << QStringList() << "999"
                                              << "штрихкод 999: нет в каталоге";
        QTest::newRow("scanned twice") << whole << QStringList{"101"} << "101"
                                       << "Пушкин А. С. Евгений Онегин : роман в стихах: уже отсканирован";
        // The first scan gives the barcode and the second the inventory number. Both lead to copy
        // 108, so repeats have to be recognised by copy and not by the text read.
        QTest::newRow("the same copy by its number and its barcode")
            << whole << QStringList{"LIB108"} << "108"
            << "Наша школа: уже отсканирован";
        QTest::newRow("Russian layout mapped back") << whole << QStringList() << "ДШИ108"
                                                    << "Наша школа: на месте";
        // Copy 106 is outside the fund being checked, so its fund is named in the brackets instead
        // of a place.
        QTest::newRow("a textbook in a check of the main fund")
            << main << QStringList() << "106"
            << "Перышкин А. В. Физика. 7 класс: не на своём месте "
               "(учебный фонд)";
    }
    void outcome()
    {
        QFETCH(int, scope);
        QFETCH(QStringList, earlier);
        QFETCH(QString, scanned);
        QFETCH(QString, text);
        const AccountsSnapshot snapshot = accounts();
        StocktakingCheck check(snapshot, {StocktakingScope::Kind(scope), Fund::Main, {}}, {109});
        // The check remembers what it has seen, so the earlier scans must go through the same
        // object before the one under test.
        for (const QString &before : earlier)
            check.Scan(scan(before));
        QCOMPARE(check.Scan(scan(scanned)).Text(), text);
    }

    void notFoundAndFound()
    {
        const AccountsSnapshot snapshot = accounts();
        // The five scans hold two copies of the fund, a code that isn't in the catalogue, a
        // written-off copy and a repeat. Of the held 101, 104, 106, 108 and 109, that leaves 106
        // and 108 once the loaned 109 is set aside.
        const Stocktaking stocktaking =
            stocktakingOf({scan("101"), scan("104"), scan("999"), scan("103"), scan("101")});
        const StocktakingResult result = CheckStocktaking(snapshot, stocktaking, {109});
        // Not found: 106 (412,30 on the balance) and 108 (25,50 off it); 109 is out on loan.
        QCOMPARE(qsizetype(result.notFound.size()), 2);
        QCOMPARE(result.notFound[0].copy->inventory, 106);
        QCOMPARE(result.notFound[1].copy->inventory, 108);
        QCOMPARE(result.notFound[1].book->title, QStringLiteral("Наша школа"));
        // The totals are kept apart as count and sum on the balance, then count and sum off it,
        // because the two kinds of copy are accounted for separately.
        QCOMPARE(result.notFoundTotals, Totals(1, Rub(412, 30), 1, Rub(25, 50)));
        // Found once each, the written-off copy not among them.
        QCOMPARE(result.found, (std::vector<qint64>{101, 104}));

        // The request is drawn from the copies not found, so neither the loaned 109 nor the
        // written-off 103 can get into the act.
        const WriteOffRequest request = LostCopiesWriteOff(result, QDate(2027, 4, 20));
        const Act act = PlanWriteOff(snapshot, request);
        QCOMPARE(act.reason, WriteOffReason::Lost);
        QCOMPARE(act.copies, (std::vector<qint64>{106, 108}));
        // Copy 103 went out by act No. 2, so the draft takes the next number.
        QCOMPARE(act.number, 3);
    }

    // A textbook found in a check of the main fund is found, but is none of the copies looked
    // for: "найдено 1 из 4", not 2.
    void foundCountsOnlyTheCopiesLookedFor()
    {
        const AccountsSnapshot snapshot = accounts();
        // No loans are passed here, so the main fund's 101, 104, 108 and 109 are the four copies
        // looked for.
        StocktakingCheck check(snapshot, {StocktakingScope::Kind::OneFund, Fund::Main, {}});
        check.Scan(scan("106"));
        check.Scan(scan("101"));
        // Found() keeps the order of scanning and includes the textbook; FoundExpected() counts
        // 101 alone.
        QCOMPARE(check.Found(), (std::vector<qint64>{106, 101}));
        QCOMPARE(check.FoundExpected(), qint64(1));
    }

    void onePlace()
    {
        const AccountsSnapshot snapshot = accounts();
        Stocktaking stocktaking;
        stocktaking.scope = {StocktakingScope::Kind::OnePlace, Fund::Main, QStringLiteral("читальный зал")};
        // The literal is split before "108" because a hex escape takes in every hex digit after it
        // and would swallow the number. The file mixes both kinds of line ending, has a blank
        // line, which must give no scan, and spaces around 104, which must be trimmed.
        stocktaking.scans = ScansFromFile("\xd0\x94\xd0\xa8\xd0\x98"
                                          "108\r\n\r\n  104 \n",
                                          QDateTime(), QStringLiteral("сканер"), stocktaking.scope);
        const StocktakingResult result = CheckStocktaking(snapshot, stocktaking);
        QCOMPARE(qsizetype(result.answers.size()), 2);
        // The first copy read belongs at the абонемент, but the scans are taken as made in the
        // reading room, the place of this scope.
        QCOMPARE(result.answers[0].outcome, ScanOutcome::OutOfPlace);
        QCOMPARE(result.answers[0].copyPlace, QStringLiteral("абонемент"));
        QCOMPARE(result.answers[1].outcome, ScanOutcome::InPlace);
        // Only the reading room's copies are looked for, and 104 was found there.
        QVERIFY(result.notFound.empty());
    }

    void reportCsv()
    {
        const AccountsSnapshot snapshot = accounts();
        // Typed under the Russian layout, "ЛОЖ" stands for "KJ:", and the report shows the code
        // mapped back.
        const Stocktaking stocktaking =
            stocktakingOf({scan("101"), scan("104"), scan("ЛОЖ"), scan("103"), scan("101")});
        const StocktakingResult result = CheckStocktaking(snapshot, stocktaking, {109});
        // The copies not found come first, then the scans needing attention in the order they were
        // made. The first scan of 101 was in place and gets no row; its second does. Prices are
        // quoted because their decimal comma would otherwise split the field.
        const QByteArray expected =
            "Инвентарный номер,Штрихкод,Автор,Название,Итог,Цена\r\n"
            "106,106,Перышкин А. В.,Физика. 7 класс,не найден,\"412,30\"\r\n"
            "108,LIB108,,Наша школа,не найден,\"25,50\"\r\n"
            "104,104,Иванов И. И.,Педагогика,не на своём месте,\"611,48\"\r\n"
            ",KJ:,,,нет в каталоге,\r\n"
            "103,103,Пушкин А. С.,Евгений Онегин : роман в стихах,списан,\"350,00\"\r\n"
            "101,101,Пушкин А. С.,Евгений Онегин : роман в стихах,уже отсканирован,"
            "\"350,00\"\r\n"
            "\r\n";
        const QByteArray csv =
            RegisterCsvBytes(StocktakingDocument(stocktaking, result, RegisterFormat::Csv));
        QCOMPARE(csv, expected);
    }

    // The PDF is read back as words, while the ODT is checked only for being a ZIP file.
    void reportInPrint()
    {
        if (!PopplerToolsPresent())
            SKIP_WITHOUT_SERVICE("pdftotext is needed: scripts/install-deps.sh --tests (poppler-utils)");
        const AccountsSnapshot snapshot = accounts();
        Stocktaking stocktaking = stocktakingOf({scan("101"), scan("104")});
        // The finishing date is set here because the heading prints it beside the starting one.
        stocktaking.finished = QDate(2027, 4, 3);
        const StocktakingResult result = CheckStocktaking(snapshot, stocktaking, {109});
        QTemporaryDir dir;
        const QString pdf = dir.filePath(QStringLiteral("итоги.pdf")),
                      odt = dir.filePath(QStringLiteral("итоги.odt"));
        WriteRegister(StocktakingDocument(stocktaking, result, RegisterFormat::Pdf), pdf,
                      RegisterFormat::Pdf);
        WriteRegister(StocktakingDocument(stocktaking, result, RegisterFormat::Odt), odt,
                      RegisterFormat::Odt);
        QStringList words;
        for (const PdfWord &word : PdfWords(pdf))
            words.append(word.text);
        // Joining with single spaces lets a phrase be found even where the page breaks it across
        // lines.
        const QString text = words.join(u' ');
        // The totals of 106 and 108 to the kopeck: 412,30 on the balance and 25,50 off it.
        QVERIFY2(
            text.contains(QStringLiteral("Не найдено 2 экз. на сумму 437,80 руб. (на балансе 1 экз. на сумму "
                                         "412,30 руб., вне баланса 1 экз. на сумму 25,50 руб.)")),
            qPrintable(text));
        QVERIFY2(text.contains(QStringLiteral("Проверка начата 01.04.2027, закончена 03.04.2027")),
                 qPrintable(text));
        QVERIFY(text.contains(QStringLiteral("не найден")) &&
                text.contains(QStringLiteral("не на своём месте")));
        // An ODT document is a ZIP archive, and those begin with the letters PK.
        QFile written(odt);
        QVERIFY(written.open(QIODevice::ReadOnly) && written.read(2) == "PK");
    }
};

QTEST_MAIN(TestStocktaking)
#include "tst_stocktaking.moc"

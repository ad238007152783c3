// The lending desk's decisions over the sample: what a scanned copy does for the reader at the
// desk, the due dates, what a card shows, and the index kept up to date as loans are stored.

#include "SampleLending.h"
#include "catalogue/lending/LendingDesk.h"
#include "catalogue/shelfmarks/ScannerInput.h"

#include <QtTest>

// Feeds scans, dates and typed surnames to the desk functions and compares what they answer. The
// answers are proposals: a decision's loan must be put into the snapshot and its position given to
// Apply() before the index shows it, and storedLoansChangeTheNextDecision() goes through that
// round for an issue and a return. The other tests finish their snapshot first and build the index
// over it. Both enums are registered as metatypes because the table of scans has columns of these
// types.
Q_DECLARE_METATYPE(CopyDecision::Kind)
Q_DECLARE_METATYPE(Refusal)

class LendingDeskTest : public QObject {
    Q_OBJECT
private slots:
    void decidesAScan_data();
    void decidesAScan();
    void dueDates_data();
    void dueDates();
    void readerAtTheDesk();
    void storedLoansChangeTheNextDecision();
    void returnWithoutAReader();
    void surnameTyped();
    void russianLayoutTyping();
};

// The rows fall into two kinds of refusal. The limit and an overdue book give way to an override
// with a reason; a written-off copy, an unknown barcode and a reader who left do not. An empty
// QDate() stands where no loan is expected.
void LendingDeskTest::decidesAScan_data()
{
    using Kind = CopyDecision::Kind;
    // Qt Test wants the exact column type, hence 1LL in the rows: a plain 1 is an int and would
    // not fit a qint64 column.
    QTest::addColumn<qint64>("reader");
    QTest::addColumn<QString>("scanned");
    QTest::addColumn<QString>("override");
    QTest::addColumn<Kind>("kind");
    QTest::addColumn<Refusal>("refusal");
    QTest::addColumn<qint64>("copy");
    QTest::addColumn<QDate>("due");
    QTest::addColumn<QString>("said"); // a part of the reason, or of the kept override

    // 01.03 plus the term of 14 days, and the textbooks' day in the same school year.
    const QDate term(2027, 3, 15), yearEnd(2027, 5, 31);
    QTest::newRow("issue, the term") << 1LL << "102"
                                     << "" << Kind::Issue << Refusal::None << 102LL << term << "";
    QTest::newRow("issue, a textbook to the year's end")
        << 1LL << "202"
        << "" << Kind::Issue << Refusal::None << 202LL << yearEnd << "";
    QTest::newRow("scanner's line end and blanks")
        << 1LL << " 102\r\n"
        << "" << Kind::Issue << Refusal::None << 102LL << term << "";
    // The loan keeps its own due date on return: lent on 20.02 for 14 days, so 06.03.
    QTest::newRow("return: this reader has it")
        << 3LL << "103"
        << "" << Kind::Return << Refusal::None << 103LL << QDate(2027, 3, 6) << "";
    // This is no refusal: the decision shows the other reader's loan, with its due date, and the
    // reason says whom to ask.
    QTest::newRow("out to another: who and since when")
        << 1LL << "103"
        << "" << Kind::OutToOther << Refusal::None << 103LL << QDate(2027, 3, 6)
        << "Сидоров И. О., 7А, с 20.02.2027";
    // 103 and 104 are already out to Сидоров, and the limit is 2.
    QTest::newRow("limit") << 3LL << "102"
                           << "" << Kind::Refused << Refusal::Limit << 102LL << QDate()
                           << "сколько можно взять: 2";
    QTest::newRow("limit overridden, the reason kept")
        << 3LL << "102"
        << "  к олимпиаде " << Kind::Issue << Refusal::None << 102LL << term << "к олимпиаде";
    QTest::newRow("limit counts no textbooks")
        << 3LL << "202"
        << "" << Kind::Issue << Refusal::None << 202LL << yearEnd << "";
    QTest::newRow("overdue") << 2LL << "102"
                             << "" << Kind::Refused << Refusal::Overdue << 102LL << QDate()
                             << "срок истёк 15.02.2027";
    // Debts hold back both funds, while the limit above is for the main fund only.
    QTest::newRow("overdue stops a textbook too")
        << 2LL << "202"
        << "" << Kind::Refused << Refusal::Overdue << 202LL << QDate() << "просрочено";
    QTest::newRow("overdue overridden") << 2LL << "102"
                                        << "обещал вернуть завтра" << Kind::Issue << Refusal::None << 102LL
                                        << term << "обещал вернуть завтра";
    // Blanks are trimmed before the override is looked at, so a stray space in the field does not
    // lift the refusal.
    QTest::newRow("blank override is none")
        << 2LL << "102"
        << "   " << Kind::Refused << Refusal::Overdue << 102LL << QDate() << "";
    QTest::newRow("written off") << 1LL << "105"
                                 << "" << Kind::Refused << Refusal::WrittenOff << 105LL << QDate()
                                 << "акту № 1";
    QTest::newRow("written off: no override")
        << 1LL << "105"
        << "очень нужно" << Kind::Refused << Refusal::WrittenOff << 105LL << QDate() << "";
    // No copy is found, so the expected number is 0, and the reason repeats what was scanned.
    QTest::newRow("unknown barcode") << 1LL << "999"
                                     << "" << Kind::Refused << Refusal::UnknownBarcode << 0LL << QDate()
                                     << "«999»";
    QTest::newRow("unknown barcode: no override")
        << 1LL << "999"
        << "очень нужно" << Kind::Refused << Refusal::UnknownBarcode << 0LL << QDate() << "";
    QTest::newRow("a reader who left") << 8LL << "102"
                                       << "по просьбе директора" << Kind::Refused << Refusal::ReaderLeft
                                       << 102LL << QDate() << "выбыл 01.06.2026";
    // On the keys of ЙЦУКЕН Ф is A and И is B, so this is barcode AB106. The copy's inventory
    // number is 106: the lookup goes by barcode, the check by inventory number.
    QTest::newRow("Latin barcode typed under the Russian layout")
        << 1LL << "ФИ106"
        << "" << Kind::Issue << Refusal::None << 106LL << term << "";
    QTest::newRow("the same in lower case") << 1LL << "фи106"
                                            << "" << Kind::Issue << Refusal::None << 106LL << term << "";
}

void LendingDeskTest::decidesAScan()
{
    QFETCH(qint64, reader);
    QFETCH(QString, scanned);
    QFETCH(QString, override);
    QFETCH(CopyDecision::Kind, kind);
    QFETCH(Refusal, refusal);
    QFETCH(qint64, copy);
    QFETCH(QDate, due);
    QFETCH(QString, said);
    const LendingSnapshot snapshot = SampleLending();
    const LendingIndex index(snapshot);
    const CopyDecision decision =
        DecideCopy(index, SampleSettings(), SampleReader(snapshot, reader), scanned, kToday, override);
    QCOMPARE(decision.kind, kind);
    QCOMPARE(decision.refusal, refusal);
    // The copy is given for refusals too, as long as the barcode is known; a null one is compared
    // as 0.
    QCOMPARE(decision.copy ? decision.copy->inventory : 0, copy);
    if (kind == CopyDecision::Kind::Refused) {
        // Copy 0 marks an empty loan, so a refusal leaves nothing to store.
        QVERIFY(decision.loan.copy == 0);
        QVERIFY2(decision.reason.contains(said), qPrintable(decision.reason));
        return;
    }
    // For an issue this is the new loan, for the other two kinds the one already open on the copy.
    QCOMPARE(decision.loan.copy, copy);
    QCOMPARE(decision.loan.due, due);
    if (kind == CopyDecision::Kind::Issue) {
        QCOMPARE(decision.loan.reader, reader);
        QCOMPARE(decision.loan.issued, kToday);
        QVERIFY(decision.loan.IsOut());
        // The reason is stored trimmed: "  к олимпиаде " becomes "к олимпиаде". Without an
        // override both sides are empty.
        QCOMPARE(decision.loan.override, override.trimmed());
    }
    if (kind == CopyDecision::Kind::Return)
        QCOMPARE(decision.loan.returned, kToday);
    if (kind == CopyDecision::Kind::OutToOther) {
        // The table has one such row, 103, which is out to Сидоров.
        QCOMPARE(decision.holder->id, 3);
        QVERIFY2(decision.reason.contains(said), qPrintable(decision.reason));
    }
}

void LendingDeskTest::dueDates_data()
{
    QTest::addColumn<QString>("textbooksUntil"); // DD.MM
    QTest::addColumn<bool>("textbook");
    QTest::addColumn<QDate>("issued");
    QTest::addColumn<QDate>("due");
    QTest::newRow("term") << "31.05" << false << QDate(2027, 3, 1) << QDate(2027, 3, 15);
    // 25.12 plus 14 days runs seven days past the year's end, to 08.01.
    QTest::newRow("term over the new year") << "31.05" << false << QDate(2026, 12, 25) << QDate(2027, 1, 8);
    QTest::newRow("textbook in September") << "31.05" << true << QDate(2026, 9, 1) << QDate(2027, 5, 31);
    QTest::newRow("textbook in January") << "31.05" << true << QDate(2027, 1, 10) << QDate(2027, 5, 31);
    // The due day still counts for the current year; the next year's date begins the day after.
    QTest::newRow("textbook on the day itself")
        << "31.05" << true << QDate(2027, 5, 31) << QDate(2027, 5, 31);
    QTest::newRow("textbook past the day: next year")
        << "31.05" << true << QDate(2027, 6, 10) << QDate(2028, 5, 31);
    QTest::newRow("another year's end") << "30.06" << true << QDate(2027, 6, 10) << QDate(2027, 6, 30);
}

void LendingDeskTest::dueDates()
{
    QFETCH(QString, textbooksUntil);
    QFETCH(bool, textbook);
    QFETCH(QDate, issued);
    QFETCH(QDate, due);
    // Only the textbooks' day is set here; the term rows rely on the default term being 14 days.
    LendingSettings settings;
    const QStringList dayMonth = textbooksUntil.split(u'.');
    settings.textbooksDueDay = dayMonth[0].toInt();
    settings.textbooksDueMonth = dayMonth[1].toInt();
    // The fund is the one field filled in: it alone chooses between the term and the fixed day.
    Copy copy;
    copy.fund = textbook ? Fund::Textbooks : Fund::Main;
    QCOMPARE(DueDate(settings, copy, issued), due);
}

void LendingDeskTest::readerAtTheDesk()
{
    const LendingSnapshot snapshot = SampleLending();
    const LendingIndex index(snapshot);
    QCOMPARE(index.ReaderByCard(QStringLiteral("к000002")), &SampleReader(snapshot, 2)); // R under ЙЦУКЕН
    QVERIFY(!index.ReaderByCard(QStringLiteral("R000099")));
    // A scan at the desk may be a card or a barcode. One of the two pointers is set, and both stay
    // null for text that is neither.
    QCOMPARE(IdentifyScan(index, QStringLiteral("к000003")).reader, &SampleReader(snapshot, 3));
    QCOMPARE(IdentifyScan(index, QStringLiteral("к000003")).copy, nullptr);
    QCOMPARE(IdentifyScan(index, QStringLiteral("103\n")).copy->inventory, 103);
    QCOMPARE(IdentifyScan(index, QStringLiteral("103\n")).reader, nullptr);
    QCOMPARE(IdentifyScan(index, QStringLiteral("x")).copy, nullptr);

    const ReaderAtDesk petrov = ReaderState(index, SampleSettings(), SampleReader(snapshot, 2), kToday);
    QCOMPARE(petrov.loans.size(), 1u);
    QCOMPARE(petrov.overdue.size(), 1u);
    QCOMPARE(petrov.overdue.front()->copy, 101);
    // Limit 2 less one library book. An overdue book does not bring this to 0; it is DecideCopy()
    // that refuses.
    QCOMPARE(petrov.mayTake, 1);
    const ReaderAtDesk ivanova = ReaderState(index, SampleSettings(), SampleReader(snapshot, 1), kToday);
    QCOMPARE(ivanova.loans.size(), 1u); // the returned loan is history only
    QVERIFY(ivanova.overdue.empty());
    QCOMPARE(ivanova.mayTake, 2); // her textbook does not count
    QCOMPARE(ReaderState(index, SampleSettings(), SampleReader(snapshot, 3), kToday).mayTake, 0);
    // The due day itself is not overdue yet.
    QVERIFY(
        ReaderState(index, SampleSettings(), SampleReader(snapshot, 3), QDate(2027, 3, 6)).overdue.empty());
    // On 07.03 only 103, due the day before, is overdue; 104 has until 08.03.
    QCOMPARE(
        ReaderState(index, SampleSettings(), SampleReader(snapshot, 3), QDate(2027, 3, 7)).overdue.size(),
        1u);
}

void LendingDeskTest::storedLoansChangeTheNextDecision()
{
    LendingSnapshot snapshot = SampleLending();
    const LendingIndex built(snapshot);
    LendingIndex index(snapshot);
    const Reader &ivanova = SampleReader(snapshot, 1);
    // Store the issue as the store would, with a fresh id, then scan the same copy again: it
    // comes back. The vector grows on purpose, moving its loans.
    CopyDecision issue = DecideCopy(index, SampleSettings(), ivanova, QStringLiteral("102"), kToday);
    QCOMPARE(issue.kind, CopyDecision::Kind::Issue);
    issue.loan.id = 7;
    // Asks for no spare room, so that the next push_back has to move the loans. An index that kept
    // addresses of loans would then point at freed memory.
    snapshot.loans.shrink_to_fit();
    snapshot.loans.push_back(issue.loan);
    index.Apply(snapshot.loans.size() - 1);
    QCOMPARE(index.OpenLoanOf(102)->id, 7);
    // An old loan must still be found after the move, not just the one applied.
    QCOMPARE(index.OpenLoanOf(101)->id, 1);
    // Петров has an overdue book, yet the answer is that the copy is out: who has it is settled
    // before the reader's debts.
    QCOMPARE(
        DecideCopy(index, SampleSettings(), SampleReader(snapshot, 2), QStringLiteral("102"), kToday).kind,
        CopyDecision::Kind::OutToOther);
    const CopyDecision back = DecideCopy(index, SampleSettings(), ivanova, QStringLiteral("102"), kToday);
    QCOMPARE(back.kind, CopyDecision::Kind::Return);
    QCOMPARE(back.loan.id, 7);

    // The returned loan goes back to the same position, and applying it again takes it off the
    // open ones.
    snapshot.loans.back() = back.loan;
    index.Apply(snapshot.loans.size() - 1);
    QVERIFY(!index.OpenLoanOf(102));
    QCOMPARE(index.OpenLoansOf(1).size(), 1u);
    // A returned loan that the copy is no longer out on leaves the copy's new loan alone.
    snapshot.loans[4].note = QStringLiteral("old");
    // Position 4 is the loan of 102 returned in October 2026. Applying it must not open it again:
    // 201 stays her one open loan.
    index.Apply(4);
    QCOMPARE(index.OpenLoansOf(1).size(), 1u);
}

void LendingDeskTest::returnWithoutAReader()
{
    const LendingSnapshot snapshot = SampleLending();
    const LendingIndex index(snapshot);
    // No reader is given; the open loan on the copy tells whose it was.
    const CopyDecision back = DecideReturn(index, QStringLiteral("101"), kToday);
    QCOMPARE(back.kind, CopyDecision::Kind::Return);
    QCOMPARE(back.loan.reader, 2);
    QCOMPARE(back.loan.returned, kToday);
    // 102 came back in October and is on the shelf, so there is no loan to close.
    const CopyDecision in = DecideReturn(index, QStringLiteral("102"), kToday);
    QCOMPARE(in.refusal, Refusal::NotOut);
    QVERIFY(in.reason.contains(QStringLiteral("не выдан")));
    QCOMPARE(DecideReturn(index, QStringLiteral("777"), kToday).refusal, Refusal::UnknownBarcode);
}

void LendingDeskTest::surnameTyped()
{
    LendingSnapshot snapshot = SampleLending();
    // A copy of Белов's record made into a second, present reader. This is done before the index
    // is built, so that she is in it.
    snapshot.readers.push_back(snapshot.readers[7]);
    snapshot.readers.back().id = 9;
    snapshot.readers.back().surname = QStringLiteral("Белова");
    snapshot.readers.back().left = {};
    const LendingIndex index(snapshot);
    const std::vector<const Reader *> found = ReadersBySurname(index, QStringLiteral("бел"));
    QCOMPARE(found.size(), 2u);
    // By the alphabet Белов would stand before Белова; having left puts him behind her.
    QCOMPARE(found[0]->id, 9); // who has left comes last
    QCOMPARE(found[1]->id, 8);
    // Е typed for Ё finds Ёлкина.
    QCOMPARE(ReadersBySurname(index, QStringLiteral("Елк")).size(), 1u);
    // Blanks are no search: an empty beginning would otherwise fit every surname.
    QVERIFY(ReadersBySurname(index, QStringLiteral("  ")).empty());
}

void LendingDeskTest::russianLayoutTyping()
{
    // Letters are changed by key and keep their case; digits and the hyphen stay as they are.
    QCOMPARE(ScannedText(QStringLiteral("ДШИ-0042")), QStringLiteral("LIB-0042"));
    QCOMPARE(ScannedText(QStringLiteral("ьфкс")), QStringLiteral("marc"));
    QCOMPARE(ScannedText(QStringLiteral("4607001234567")), QStringLiteral("4607001234567"));
}

QTEST_APPLESS_MAIN(LendingDeskTest)
#include "tst_lendingdesk.moc"

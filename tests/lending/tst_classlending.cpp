// Textbooks by class over the sample: the class list's order, a pupil's set scanned out, the
// year's-end return and the debtors, and the moving up of the classes.

#include "SampleLending.h"
#include "catalogue/lending/ClassLending.h"
#include "catalogue/lending/Promotion.h"

#include <QtTest>

// Puts the class textbook functions through whole cases over the sample. A scan gives a
// CopyDecision, store() writes its loan into the snapshot, and Apply() tells the index, so the
// next scan is decided on the new state. Where a test edits the snapshot by hand, it builds an
// index after the edit. Group names are checked first by themselves, as a table for
// PromotedGroup(), then through PlanPromotion(), which also settles who leaves the library.
class ClassLendingTest : public QObject {
    Q_OBJECT
private slots:
    void pupilsInClassListOrder();
    void aPupilsSetScannedOutAndBack();
    void classSetRefusals();
    void debtorsAtTheYearsEnd();
    void promotedGroup_data();
    void promotedGroup();
    void promotionOfTheSample();
    void aGraduateLeavesWithTheLastReturn();
};

namespace {

// Book ids, not inventory numbers. The order counts: PupilSetOf() gives its loans in the order of
// these titles, so loans[0] is the pupil's copy of book 10.
const std::vector<qint64> kSeventhGrade = {10, 11, 12};

// Stores what a decision asks for, as the store would, and takes it into the index.
void store(LendingSnapshot &snapshot, LendingIndex &index, const CopyDecision &decision)
{
    if (decision.kind == CopyDecision::Kind::Issue) {
        Loan loan = decision.loan;
        // The sample's six loans have ids 1 to 6 and none is ever removed, so size + 1 is free:
        // the first stored issue gets 7, the next 8.
        loan.id = qint64(snapshot.loans.size()) + 1;
        snapshot.loans.push_back(loan);
        // Apply() takes the loan's position in the vector, not its id, and the loan must already
        // be there.
        index.Apply(snapshot.loans.size() - 1);
        return;
    }
    // A failed QCOMPARE returns from this helper only; the test that called it goes on with the
    // failure recorded.
    QCOMPARE(decision.kind, CopyDecision::Kind::Return);
    for (size_t i = 0; i < snapshot.loans.size(); ++i)
        if (snapshot.loans[i].id == decision.loan.id) {
            // A return replaces the loan in its place, found by id, so the positions of the other
            // loans stay as the index knows them.
            snapshot.loans[i] = decision.loan;
            index.Apply(i);
        }
}

QStringList surnames(const std::vector<const Reader *> &readers)
{
    QStringList names;
    for (const Reader *reader : readers)
        names.append(reader->surname);
    return names;
}

} // namespace

void ClassLendingTest::pupilsInClassListOrder()
{
    LendingSnapshot snapshot = SampleLending();
    snapshot.readers[1].group = QStringLiteral("7а "); // letter case and a blank as typed differ
    const LendingIndex index(snapshot);
    // Ёлкина is ordered as Елкина, before Иванова.
    QCOMPARE(surnames(ClassPupils(index, QStringLiteral("7А"))),
             (QStringList{"Ёлкина", "Иванова", "Петров", "Сидоров"}));
    QVERIFY(ClassPupils(index, QStringLiteral("5А")).empty()); // Белов left
    // Classes go by number, so 7А stands before 11Б, which plain text order would turn round.
    // Петров's "7а " makes no group of its own, and 5А is absent because its one reader has left.
    QCOMPARE(ReaderGroups(index), (QStringList{"7А", "11Б", "учитель"}));
}

void ClassLendingTest::aPupilsSetScannedOutAndBack()
{
    LendingSnapshot snapshot = SampleLending();
    LendingIndex index(snapshot);
    const LendingSettings settings = SampleSettings();
    // Refers into snapshot.readers. It stays good through the whole test because store() adds to
    // the loans only.
    const Reader &ivanova = SampleReader(snapshot, 1);
    // She has 201 of book 10; books 11 and 12 are missing.
    QCOMPARE(PupilSetOf(index, ivanova, kSeventhGrade).Missing(), 2);

    for (const char *barcode : {"204", "206"}) {
        const CopyDecision decision = DecideClassCopy(index, settings, ivanova, kSeventhGrade,
                                                      QString::fromLatin1(barcode), QDate(2026, 9, 2));
        QCOMPARE(decision.kind, CopyDecision::Kind::Issue);
        QCOMPARE(decision.loan.due, QDate(2027, 5, 31));
        // Without this the May scans would find 204 and 206 on the shelf and issue them instead of
        // taking them back.
        store(snapshot, index, decision);
    }
    PupilSet set = PupilSetOf(index, ivanova, kSeventhGrade);
    QCOMPARE(set.Missing(), 0);
    QCOMPARE(set.loans[0]->copy, 201);
    QCOMPARE(set.loans[1]->copy, 204);
    QCOMPARE(set.loans[2]->copy, 206);

    // In May the same window takes them back.
    for (const char *barcode : {"201", "204", "206"}) {
        // The call is the one used in September. The direction comes from the index alone: a copy
        // out to this very pupil is a return.
        const CopyDecision decision = DecideClassCopy(index, settings, ivanova, kSeventhGrade,
                                                      QString::fromLatin1(barcode), QDate(2027, 5, 25));
        QCOMPARE(decision.kind, CopyDecision::Kind::Return);
        store(snapshot, index, decision);
    }
    QCOMPARE(PupilSetOf(index, ivanova, kSeventhGrade).Missing(), 3);
    QVERIFY(index.OpenLoansOf(1).empty());
}

void ClassLendingTest::classSetRefusals()
{
    const LendingSnapshot snapshot = SampleLending();
    const LendingIndex index(snapshot);
    const LendingSettings settings = SampleSettings();
    const Reader &ivanova = SampleReader(snapshot, 1);
    // 202 is free, but it is another copy of book 10, which she already has as 201. The set allows
    // one copy of a title, and the reason names the one held.
    const CopyDecision second =
        DecideClassCopy(index, settings, ivanova, kSeventhGrade, QStringLiteral("202"), kToday);
    QCOMPARE(second.refusal, Refusal::TitleHeld);
    QVERIFY2(second.reason.contains(QStringLiteral("инв. № 201")), qPrintable(second.reason));
    // A refusal carries an empty loan, so there is nothing in it to store.
    QCOMPARE(second.loan.copy, 0);
    // 102 is on the shelf too, but its book 1 is not among the three titles of the set.
    const CopyDecision other =
        DecideClassCopy(index, settings, ivanova, kSeventhGrade, QStringLiteral("102"), kToday);
    QCOMPARE(other.refusal, Refusal::NotInClassSet);
    QVERIFY(other.reason.contains(QStringLiteral("Евгений Онегин")));
    // A pupil with debts gets no new set, unless the librarian says why.
    const Reader &petrov = SampleReader(snapshot, 2);
    // His 101 was due on 15.02, two weeks before kToday.
    QCOMPARE(DecideClassCopy(index, settings, petrov, kSeventhGrade, QStringLiteral("202"), kToday).refusal,
             Refusal::Overdue);
    const CopyDecision overridden =
        DecideClassCopy(index, settings, petrov, kSeventhGrade, QStringLiteral("202"), kToday,
                        QStringLiteral("классный руководитель ручается"));
    QCOMPARE(overridden.kind, CopyDecision::Kind::Issue);
    QCOMPARE(overridden.loan.override, QStringLiteral("классный руководитель ручается"));
    // Another pupil's copy is out to them, not a set's copy to give.
    QCOMPARE(DecideClassCopy(index, settings, SampleReader(snapshot, 4), kSeventhGrade, QStringLiteral("201"),
                             kToday)
                 .kind,
             CopyDecision::Kind::OutToOther);
}

// The two dates show that the funds are treated differently. On 02.03 two pupils are listed:
// Петров, overdue since February, and Иванова, whose textbook 201 counts although its term runs to
// 31.05. Сидоров's library books count only once their term is over.
void ClassLendingTest::debtorsAtTheYearsEnd()
{
    const LendingSnapshot snapshot = SampleLending();
    const LendingIndex index(snapshot);
    const std::vector<Debtor> debtors = ClassDebtors(index, QStringLiteral("7А"), QDate(2027, 6, 1));
    QCOMPARE(debtors.size(), 3u); // Ёлкина has nothing
    QCOMPARE(debtors[0].pupil->surname, QStringLiteral("Иванова"));
    QCOMPARE(debtors[0].loans.size(), 1u);
    QCOMPARE(debtors[0].loans[0]->copy, 201);
    QCOMPARE(debtors[1].pupil->surname, QStringLiteral("Петров"));
    QCOMPARE(debtors[2].pupil->surname, QStringLiteral("Сидоров"));
    QCOMPARE(debtors[2].loans.size(), 2u);
    // Before their term ends Сидоров's books are no debt yet.
    QCOMPARE(ClassDebtors(index, QStringLiteral("7А"), QDate(2027, 3, 2)).size(), 2u);
}

void ClassLendingTest::promotedGroup_data()
{
    QTest::addColumn<QString>("group");
    QTest::addColumn<int>("lastClass");
    QTest::addColumn<QString>("promoted");
    QTest::newRow("5А") << "5А" << 11 << "6А";
    QTest::newRow("a blank before the letter") << "10 Б" << 11 << "11 Б";
    QTest::newRow("a number alone") << "7" << 11 << "8";
    // Only the leading number changes, here from one digit to two; what follows it is kept whole.
    QTest::newRow("two letters") << "9ИТ" << 11 << "10ИТ";
    QTest::newRow("the last class") << "11А" << 11 << "выпуск";
    QTest::newRow("past the last class") << "12А" << 11 << "выпуск";
    // The same rule with another limit: with 11 as the last class 9В would go on to 10В.
    QTest::newRow("a nine-year school") << "9В" << 9 << "выпуск";
    QTest::newRow("teachers stay") << "учитель" << 11 << "учитель";
    QTest::newRow("выпуск stays") << "выпуск" << 11 << "выпуск";
    // A number counts only at the start of the name, so this does not become "кружок 6".
    QTest::newRow("a group with a number later") << "кружок 5" << 11 << "кружок 5";
    QTest::newRow("empty") << "" << 11 << "";
}

void ClassLendingTest::promotedGroup()
{
    QFETCH(QString, group);
    QFETCH(int, lastClass);
    QFETCH(QString, promoted);
    QCOMPARE(PromotedGroup(group, lastClass), promoted);
}

void ClassLendingTest::promotionOfTheSample()
{
    LendingSnapshot snapshot = SampleLending();
    snapshot.readers[4].group = QStringLiteral("5А"); // a teacher who leads 5А is no pupil
    const LendingIndex index(snapshot);
    const std::vector<ReaderChange> changes = PlanPromotion(index, 11, QDate(2027, 8, 30));
    // Keyed by reader, so the checks below do not depend on the order of the plan.
    QMap<qint64, ReaderChange> byReader;
    for (const ReaderChange &change : changes)
        byReader.insert(change.reader, change);
    // Missing are 5, the teacher, who is passed over by category and not by group name, and 8, who
    // has already left.
    QCOMPARE(byReader.keys(), (QList<qint64>{1, 2, 3, 4, 6, 7}));
    QCOMPARE(byReader[1].group, QStringLiteral("8А"));
    QVERIFY(!byReader[1].left.isValid());
    QCOMPARE(byReader[6].group, QStringLiteral("выпуск")); // Кузнецов still has a textbook
    QVERIFY(!byReader[6].left.isValid());
    QCOMPARE(byReader[7].group, QStringLiteral("выпуск")); // Орлова has nothing: leaves
    QCOMPARE(byReader[7].left, QDate(2027, 8, 30));
}

void ClassLendingTest::aGraduateLeavesWithTheLastReturn()
{
    LendingSnapshot snapshot = SampleLending();
    snapshot.readers[5].group = kGraduatesGroup; // Кузнецов, with 203 out
    snapshot.readers[2].group = kGraduatesGroup; // Сидоров, with 103 and 104 out
    const LendingIndex index(snapshot);
    QVERIFY(DecideReturn(index, QStringLiteral("203"), kToday).readerLeaves);
    // 104 is still out after this return, so Сидоров stays a reader.
    QVERIFY(!DecideReturn(index, QStringLiteral("103"), kToday).readerLeaves);
    QVERIFY(!DecideReturn(index, QStringLiteral("101"), kToday).readerLeaves); // Петров is in 7А
    // A later move up makes a graduate with nothing out leave.
    snapshot.loans[5].returned = kToday;
    // The loan was changed without Apply(), so a new index is built to see it.
    const LendingIndex after(snapshot);
    const std::vector<ReaderChange> changes = PlanPromotion(after, 11, QDate(2027, 8, 30));
    const auto kuznetsov =
        std::find_if(changes.begin(), changes.end(), [](const ReaderChange &c) { return c.reader == 6; });
    QVERIFY(kuznetsov != changes.end());
    // The group was "выпуск" already; the change is planned for the leaving date.
    QCOMPARE(kuznetsov->group, QStringLiteral("выпуск"));
    QCOMPARE(kuznetsov->left, QDate(2027, 8, 30));
}

QTEST_APPLESS_MAIN(ClassLendingTest)
#include "tst_classlending.moc"

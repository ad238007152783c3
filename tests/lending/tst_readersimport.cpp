// Class lists brought in as readers (cards generated, every bad row listed, Windows-1251 and
// semicolons), and a lost book replaced: the act and the receipt as the accounts plan them.

#include "SampleLending.h"
#include "catalogue/accounts/ReplacementRegister.h"
#include "catalogue/lending/LostBook.h"
#include "catalogue/lending/ReaderRules.h"
#include "catalogue/lending/ReadersImport.h"
#include "platform/failure/Exception.h"

#include <QtTest>

// Runs the readers' import, the rules for a reader's data, leaving and deletion, and the planning
// of a lost book's replacement against one sample library. Tests build a LendingSnapshot, then a
// LendingIndex over it, and pass the index to the function under test; a test that needs other
// data changes the snapshot before building the index it uses. The import either returns the
// readers or throws with nothing taken, while the rule functions return texts, empty when there is
// no objection. PlanLostBook returns a plan that the test itself applies to the snapshot.
class ReadersImportTest : public QObject {
    Q_OBJECT
private slots:
    void readsAClassList();
    void windows1251WithSemicolons();
    void everyBadRowListed();
    void fileRefusedWhole_data();
    void fileRefusedWhole();
    void generatedCardsGoOn();
    void readerRules();
    void lostBookReplaced();
    void lostBookRefused();
};

namespace {

// Windows-1251 bytes of a text of Russian letters, digits and punctuation.
QByteArray cp1251(const QString &text)
{
    QByteArray bytes;
    for (const QChar c : text) {
        // The letters from А to я form one run, U+0410 to U+044F, and keep their order from byte
        // 0xC0 on: Я, U+042F, gives 0xC0 + 0x1F = 0xDF. Ё and ё lie outside that run and need
        // bytes of their own. Any other character aborts the test program, so a sample text cannot
        // lose characters unnoticed.
        const char16_t u = c.unicode();
        if (u < 0x80)
            bytes += char(u);
        else if (u >= 0x0410 && u <= 0x044F)
            bytes += char(0xC0 + (u - 0x0410));
        else if (u == 0x0401)
            bytes += char(0xA8);
        else if (u == 0x0451)
            bytes += char(0xB8);
        else
            qFatal("no Windows-1251 byte for U+%04X", unsigned(u));
    }
    return bytes;
}

// Returns the message of the Exception thrown by the call, or an empty string when it throws
// nothing, so a check for expected text also fails if the call succeeds. Exceptions of other types
// pass through.
QString failureOf(const std::function<void()> &call)
{
    try {
        call();
    } catch (const Exception &failure) {
        return failure.Message();
    }
    return {};
}

} // namespace

void ReadersImportTest::readsAClassList()
{
    const LendingSnapshot snapshot = SampleLending();
    const LendingIndex index(snapshot);
    // Holds a byte order mark, CRLF line ends, a blank line and a quoted field with a comma
    // inside; none of these may end up in a value or make a reader of its own.
    const QByteArray csv = QStringLiteral("\xFEFF"
                                          "Фамилия,Имя,Отчество,Класс,Билет,Год рождения,Телефон\r\n"
                                          "Яковлев,Андрей,Петрович,5Б,,2016,+7 900\r\n"
                                          "Новикова,Дарья,,5Б,A-17,,\r\n"
                                          "\r\n"
                                          "\"Ким\",\"Виктор, мл.\",,учитель,,,\r\n")
                               .toUtf8();
    const std::vector<Reader> readers = ReadReaders(csv, index, kToday);
    QCOMPARE(readers.size(), 3u);
    QCOMPARE(readers[0].surname, QStringLiteral("Яковлев"));
    QCOMPARE(readers[0].patronymic, QStringLiteral("Петрович"));
    QCOMPARE(readers[0].group, QStringLiteral("5Б"));
    QCOMPARE(readers[0].birthYear, 2016);
    QCOMPARE(readers[0].category, ReaderCategory::Pupil);
    QCOMPARE(readers[0].card, QStringLiteral("R000009")); // the sample's highest is R000008
    QCOMPARE(readers[1].card, QStringLiteral("A-17"));
    QVERIFY(!readers[1].birthYear);
    QCOMPARE(readers[2].name, QStringLiteral("Виктор, мл."));
    // The category follows from the class column: учитель makes a teacher, 5Б a pupil.
    QCOMPARE(readers[2].category, ReaderCategory::Teacher);
    // Numbering goes on within the file: R000009 went to the first row, and the given card A-17
    // used up no number.
    QCOMPARE(readers[2].card, QStringLiteral("R000010"));
    // The import gives no ids; the readers come back with 0.
    for (const Reader &reader : readers)
        QCOMPARE(reader.id, 0);
}

void ReadersImportTest::windows1251WithSemicolons()
{
    const LendingSnapshot snapshot = SampleLending();
    const LendingIndex index(snapshot);
    // Neither the encoding nor the separator is passed in, so ReadReaders has to find both from
    // the bytes. Ё and ё check the two letters outside the main run.
    const std::vector<Reader> readers = ReadReaders(
        cp1251(QStringLiteral("Фамилия;Имя;Отчество;Класс\r\nЁжиков;Семён;Ильич;6А\r\n")), index, kToday);
    QCOMPARE(readers.size(), 1u);
    QCOMPARE(FullName(readers[0]), QStringLiteral("Ёжиков Семён Ильич"));
    QCOMPARE(readers[0].group, QStringLiteral("6А"));
}

void ReadersImportTest::everyBadRowListed()
{
    const LendingSnapshot snapshot = SampleLending();
    const LendingIndex index(snapshot);
    const QByteArray csv = QStringLiteral("Фамилия,Имя,Отчество,Класс,Билет,Год рождения\n"
                                          "Яковлев,Андрей,,5Б,,2016\n"    // 2: good
                                          ",Андрей,,5Б,,\n"               // 3
                                          "Зуев,,,,,\n"                   // 4
                                          "Зуев,Иван,,5Б,R000001,\n"      // 5
                                          "Зуев,Иван,,5Б,101,\n"          // 6
                                          "Зуев,Иван,,5Б,Z-1,\n"          // 7: good
                                          "Зуева,Анна,,5Б,z-1,\n"         // 8
                                          "Зуева,Анна,,5Б,,1850\n"        // 9
                                          "Зуева,Анна,,5Б,,две тысячи\n") // 10
                               .toUtf8();
    std::vector<SkippedRow> rows;
    try {
        // The faults are gathered over the whole file and thrown together, so one ReadersRefused
        // carries all the bad rows.
        ReadReaders(csv, index, kToday);
        QFAIL("the file was taken");
    } catch (const ReadersRefused &refused) {
        rows = refused.Rows();
        // The two good rows are not taken either: one bad row refuses the file.
        QVERIFY(refused.Message().startsWith(QStringLiteral("Читатели не добавлены, ничего не сохранено")));
    }
    QStringList where, reasons;
    for (const SkippedRow &row : rows) {
        where.append(row.where);
        reasons.append(row.reason);
    }
    QCOMPARE(where, (QStringList{"строка 3", "строка 4", "строка 5", "строка 6", "строка 8", "строка 9",
                                 "строка 10"}));
    QCOMPARE(reasons[0], QStringLiteral("не указана фамилия"));
    // Several faults of one row make one entry, joined by semicolons. The empty patronymic is not
    // among them.
    QCOMPARE(reasons[1], QStringLiteral("не указано имя; не указан класс"));
    QCOMPARE(reasons[2], QStringLiteral("билет R000001 уже у читателя Иванова М. П."));
    // Cards and copy barcodes may not coincide, so a card is checked against the copies as well as
    // the readers.
    QCOMPARE(reasons[3], QStringLiteral("билет 101 совпадает со штрихкодом экземпляра"));
    // Cards are compared without regard to case, so z-1 clashes with Z-1; the message keeps the
    // row's own spelling and points to the earlier line.
    QCOMPARE(reasons[4], QStringLiteral("билет z-1 уже указан в строке 7"));
    QCOMPARE(reasons[5], QStringLiteral("год рождения «1850» не год от 1900 до 2027"));
    QVERIFY(reasons[6].startsWith(QStringLiteral("год рождения «две тысячи»")));
}

void ReadersImportTest::fileRefusedWhole_data()
{
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<QString>("told");
    QTest::newRow("empty") << QByteArray() << "Файл читателей пуст";
    QTest::newRow("a column missing")
        << QStringLiteral("Фамилия,Имя,Класс\nА,Б,5А\n").toUtf8() << "нет столбцов: Отчество";
    // Header names are matched without regard to case, so Класс and класс are the same column.
    QTest::newRow("a column twice") << QStringLiteral("Фамилия,Имя,Отчество,Класс,класс\n").toUtf8()
                                    << "«класс» назван в заголовке дважды";
    // The blank line after the header does not count as a reader.
    QTest::newRow("a header only") << QStringLiteral("Фамилия,Имя,Отчество,Класс\n\n").toUtf8()
                                   << "нет ни одного читателя";
}

void ReadersImportTest::fileRefusedWhole()
{
    QFETCH(QByteArray, bytes);
    QFETCH(QString, told);
    const LendingSnapshot snapshot = SampleLending();
    const LendingIndex index(snapshot);
    const QString failure = failureOf([&] { ReadReaders(bytes, index, kToday); });
    QVERIFY2(failure.contains(told), qPrintable(failure));
    // Whatever the cause, the message also says that no readers were added.
    QVERIFY(failure.contains(QStringLiteral("Читатели не добавлены")));
}

void ReadersImportTest::generatedCardsGoOn()
{
    LendingSnapshot snapshot = SampleLending();
    snapshot.readers[3].card = QStringLiteral("R000041");
    snapshot.readers[4].card = QStringLiteral("9999999"); // not of the generated form: not continued
    snapshot.accounts.copies[0].barcode = QStringLiteral("R000042"); // a barcode of that form is passed over
    const LendingIndex index(snapshot);
    const std::vector<Reader> readers = ReadReaders(
        QStringLiteral("Фамилия,Имя,Отчество,Класс,Билет\nА,Б,,5А,\nВ,Г,,5А,R000050\nД,Е,,5А,\n").toUtf8(),
        index, kToday);
    // The sample's highest generated card is now R000041, but the file itself gives R000050 in its
    // second row. The first row still gets R000051, so the given cards of the whole file are taken
    // into account before any card is generated.
    QCOMPARE(readers[0].card, QStringLiteral("R000051"));
    QCOMPARE(readers[1].card, QStringLiteral("R000050"));
    QCOMPARE(readers[2].card, QStringLiteral("R000052"));
    // NextCardNumber is handed only the readers, so it gives 41 + 1 and does not know of the copy
    // whose barcode is R000042.
    QCOMPARE(NextCardNumber(snapshot.readers), QStringLiteral("R000042"));
    // With no readers the numbering starts at 1.
    QCOMPARE(NextCardNumber({}), QStringLiteral("R000001"));
}

void ReadersImportTest::readerRules()
{
    const LendingSnapshot snapshot = SampleLending();
    const LendingIndex index(snapshot);
    Reader ivanova = SampleReader(snapshot, 1);
    QVERIFY(ReaderFaults(index, ivanova, kToday).isEmpty()); // a change keeps her own card
    // Differs from the other reader's card only in case, which is enough for a clash.
    ivanova.card = QStringLiteral("r000002");
    QCOMPARE(ReaderFaults(index, ivanova, kToday), QStringList{"билет r000002 уже у читателя Петров П. И."});
    ivanova.card = QStringLiteral("AB106");
    // A class of spaces alone counts as not given.
    ivanova.group = QStringLiteral("  ");
    QCOMPARE(ReaderFaults(index, ivanova, kToday),
             (QStringList{"не указан класс", "билет AB106 совпадает со штрихкодом экземпляра"}));

    // Reader 3 still has two books out, and the refusal tells how many; an empty text, as for
    // reader 4, means the reader may leave.
    QVERIFY(LeaveRefusal(index, SampleReader(snapshot, 3)).contains(QStringLiteral("на руках книг: 2")));
    QVERIFY(LeaveRefusal(index, SampleReader(snapshot, 4)).isEmpty());
    // Иванова's returned loan is history: she is kept, as one who left.
    LendingSnapshot returned = snapshot;
    // Closes the loan in a copy of the snapshot, and a new index is built over that copy; the
    // first index still describes the loan as open.
    returned.loans[3].returned = kToday;
    const LendingIndex afterReturn(returned);
    QVERIFY(LeaveRefusal(afterReturn, SampleReader(returned, 1)).isEmpty());
    // Leaving is stopped by books still out, deletion also by loans already returned: both of her
    // loans count here.
    QVERIFY(
        DeleteRefusal(afterReturn, SampleReader(returned, 1)).contains(QStringLiteral("выдачи книг (2)")));
    QVERIFY(DeleteRefusal(index, SampleReader(snapshot, 4)).isEmpty());
}

void ReadersImportTest::lostBookReplaced()
{
    LendingSnapshot snapshot = SampleLending();
    const LendingIndex index(snapshot);
    LostBookRequest request;
    request.date = QDate(2027, 3, 2);
    request.lost = 101; // out to Петров
    request.book = 2;
    request.price = Money::FromKopecks(41000);
    // Planning only computes the write-off act, the receipt and the closed loan; the snapshot
    // stays as it was until the test applies them below.
    const LostBookPlan plan = PlanLostBook(index, request);
    QCOMPARE(plan.writeOff.number, 2);
    QCOMPARE(plan.writeOff.reason, WriteOffReason::Lost);
    QCOMPARE(plan.writeOff.copies, std::vector<qint64>{101});
    QCOMPARE(plan.receipt.batch.source, QStringLiteral("взамен утерянных"));
    QCOMPARE(plan.receipt.batch.fund, Fund::Main);
    QCOMPARE(plan.receipt.batch.record, 1); // the first batch of 2027
    QCOMPARE(plan.receipt.copies.size(), 1u);
    const Copy &received = plan.receipt.copies.front();
    QCOMPARE(received.inventory, 207); // past the highest, 206
    QCOMPARE(received.book, 2);
    QCOMPARE(received.price, Money::FromKopecks(41000));
    QCOMPARE(received.place, QStringLiteral("абонемент"));
    QCOMPARE(plan.receipt.replacements.size(), 1u);
    // The pair ties the inventory number written off to the one received, 101 to 207, and keeps
    // the reader's full name as text.
    QCOMPARE(plan.receipt.replacements[0].lost, 101);
    QCOMPARE(plan.receipt.replacements[0].received, 207);
    QCOMPARE(plan.receipt.replacements[0].reader, QStringLiteral("Петров Пётр Ильич"));
    QCOMPARE(plan.closedLoan.id, 1);
    // The loan is closed on the day of the request, and its note names the copy received in place
    // of the lost one.
    QCOMPARE(plan.closedLoan.returned, request.date);
    QVERIFY(plan.closedLoan.note.contains(QStringLiteral("инв. № 207")));

    // Stored as the store would, the replacement register of the books of account shows the pair.
    AccountsSnapshot &accounts = snapshot.accounts;
    // The act, its number on the lost copy, the batch, the new copy and the pair all go in before
    // the register is built, since it is drawn up from the accounts alone.
    accounts.acts.push_back(plan.writeOff);
    accounts.copies[0].act = plan.writeOff.number;
    accounts.batches.push_back(plan.receipt.batch);
    accounts.copies.insert(accounts.copies.end(), plan.receipt.copies.begin(), plan.receipt.copies.end());
    accounts.replacements = plan.receipt.replacements;
    // The year is that of the request's date, 2 March 2027.
    const std::vector<ReplacementLine> lines = BuildReplacementRegister(accounts, 2027);
    QCOMPARE(lines.size(), 1u);
    QCOMPARE(lines[0].lost.inventory, 101);
    QCOMPARE(lines[0].received.authorAndTitle, QStringLiteral("Толстой Л. Н. Детство"));
    QCOMPARE(lines[0].date, request.date);
}

void ReadersImportTest::lostBookRefused()
{
    const LendingSnapshot snapshot = SampleLending();
    const LendingIndex index(snapshot);
    LostBookRequest request;
    request.date = kToday;
    // One request is reused, and each step changes what is needed to reach the next refusal.
    request.book = 1;
    request.lost = 102; // in the library
    QVERIFY(failureOf([&] { PlanLostBook(index, request); }).contains(QStringLiteral("не выдан")));
    request.lost = 555;
    QVERIFY(failureOf([&] { PlanLostBook(index, request); }).contains(QStringLiteral("нет в каталоге")));
    // Back to a copy that is out on loan, so the date is what gets refused.
    request.lost = 101;
    request.date = QDate(2026, 1, 1); // before the copy came in: the accounts refuse the act
    QVERIFY(failureOf([&] { PlanLostBook(index, request); }).contains(QStringLiteral("позже даты акта")));
}

QTEST_APPLESS_MAIN(ReadersImportTest)
#include "tst_readersimport.moc"

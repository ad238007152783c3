// The documents of lending written as files and read back: the CSV bytes, PDF through poppler's
// pdftotext and pdfinfo, OpenDocument text through its content.xml, and the owner-only mode of
// every file that holds readers or loans.

#include "SampleLending.h"
#include "output/registers/LendingDocuments.h"
#include "output/registers/RegisterCsv.h"
#include "output/registers/RegisterDocuments.h"
#include "output/registers/RegisterWriters.h"
#include "tests/support/MissingService.h"
#include "tests/support/PdfPages.h"

#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QtTest>
#include <sys/stat.h>

// Builds documents from readers and loan lines and checks them as a reader of the file would see
// them. The usual path is snapshot, index, LoanLines() or OverdueLines(), a document made for one
// format, then WriteRegister() with that same format. The CSV tests stop short of the disk and
// compare the bytes; the PDF and ODT tests write into a temporary folder and read the result with
// outside programs, and are skipped where these are missing. Loan lines point to loans of the
// snapshot, which therefore has to outlive them.
class LendingDocumentsTest : public QObject {
    Q_OBJECT
private slots:
    void readersCsv();
    void loansCsv();
    void overdueCsv();
    void personalDataIsOwnerOnly();
    void classInsertPdf();
    void overduePdf();
    void lettersOdt();
};

namespace {

// Overdue on this day by 23, 4 and 2 days: 101 was due on 15.02, 103 on 06.03, 104 on 08.03.
const QDate kLater(2027, 3, 10); // Петров's 101 and Сидоров's 103 and 104 overdue

// Gives what the program prints, or an empty string if it does not start, takes over a minute or
// ends with an error code. Callers look for expected text, so an empty answer fails their checks.
QString run(const QString &program, const QStringList &arguments)
{
    QProcess process;
    process.start(program, arguments);
    if (!process.waitForFinished(60000) || process.exitCode() != 0)
        return {};
    return QString::fromUtf8(process.readAllStandardOutput());
}

// The program must be a string literal: it goes into QStringLiteral and is joined to the message
// at compile time.
#define SKIP_WITHOUT_PROGRAM(program)                                                                        \
    if (QStandardPaths::findExecutable(QStringLiteral(program)).isEmpty())                                   \
    SKIP_WITHOUT_SERVICE(program " is missing: apt-get install poppler-utils unzip")

// The text of one page with every run of blanks and line ends as one blank: a header cell's
// words may stand on two lines.
QString pdfPage(const QString &pdf, int page)
{
    // The same number as first and last page limits the output to that page, and "-" sends it to
    // standard output instead of a file.
    return run(QStringLiteral("pdftotext"),
               {QStringLiteral("-f"), QString::number(page), QStringLiteral("-l"), QString::number(page), pdf,
                QStringLiteral("-")})
        .simplified();
}

QByteArray csv(const RegisterDocument &document)
{
    return RegisterCsvBytes(document);
}

} // namespace

void LendingDocumentsTest::readersCsv()
{
    const LendingSnapshot snapshot = SampleLending();
    // Three different records: a pupil, a teacher, and a reader who left and has no patronymic.
    // Empty values keep their commas, so the columns stay in line.
    RegisterDocument document =
        ReadersDocument({snapshot.readers[0], snapshot.readers[4], snapshot.readers[7]}, RegisterFormat::Csv);
    QVERIFY(document.personalData);
    QCOMPARE(QString::fromUtf8(csv(document)),
             QStringLiteral("Билет,Фамилия,Имя,Отчество,Класс,Категория,Выбыл\r\n"
                            "R000001,Иванова,Мария,Петровна,7А,учащийся,\r\n"
                            "R000005,Смирнова,Ольга,Ивановна,учитель,учитель,\r\n"
                            "R000008,Белов,Антон,,5А,учащийся,01.06.2026\r\n\r\n"));
}

void LendingDocumentsTest::loansCsv()
{
    LendingSnapshot snapshot = SampleLending();
    // Books stand one position below their ids, so this is book 2. The comma makes the writer
    // quote the field; the change comes before the index is built.
    snapshot.accounts.books[1].title = QStringLiteral("Детство, Отрочество"); // quoted in CSV
    const LendingIndex index(snapshot);
    const QStringList all =
        QString::fromUtf8(csv(LoansDocument(LoanLines(index, false), RegisterFormat::Csv)))
            .split(QStringLiteral("\r\n"));
    QCOMPARE(all[0],
             QStringLiteral("Билет,Фамилия,Класс,Инвентарный номер,Штрихкод,Автор,Название,Выдан,Срок,"
                            "Возвращён"));
    // The text ends with two line ends, which split() turns into two empty strings: nine parts in
    // all.
    QCOMPARE(all.size(), 1 + 6 + 2); // the header, six loans by the day lent, the blank line and the end
    QCOMPARE(all[1],
             QStringLiteral("R000001,Иванова М. П.,7А,201,201,Перышкин А. В.,Физика. 7 класс,01.09.2026,"
                            "31.05.2027,"));
    // The one returned loan, third by the day lent: 201 and 203 went out on 01.09, 102 on 01.10.
    // Its last field is filled, where open loans end with a comma.
    QCOMPARE(all[3], QStringLiteral("R000001,Иванова М. П.,7А,102,102,Пушкин А. С.,Евгений Онегин,01.10.2026,"
                                    "15.10.2026,10.10.2026"));
    QCOMPARE(all[5], QStringLiteral("R000003,Сидоров И. О.,7А,103,103,Толстой Л. Н.,\"Детство, Отрочество\","
                                    "20.02.2027,06.03.2027,"));
    // With true the returned loan, id 5, is left out, and five of the six remain.
    const std::vector<LoanLine> out = LoanLines(index, true);
    QCOMPARE(out.size(), 5u);
    QVERIFY(std::none_of(out.begin(), out.end(), [](const LoanLine &l) { return l.loan->id == 5; }));
}

void LendingDocumentsTest::overdueCsv()
{
    const LendingSnapshot snapshot = SampleLending();
    const LendingIndex index(snapshot);
    // 101 was due on 15.02; to 01.03 that makes 13 days in February and one in March, 14 in all.
    // The others are still within their term.
    QCOMPARE(
        QString::fromUtf8(csv(OverdueDocument(OverdueLines(index, kToday), kToday, {}, RegisterFormat::Csv))),
        QStringLiteral(
            "Билет,Фамилия,Класс,Инвентарный номер,Штрихкод,Автор,Название,Выдан,Срок,Возвращён,"
            "Дней просрочки\r\n"
            "R000002,Петров П. И.,7А,101,101,Пушкин А. С.,Евгений Онегин,01.02.2027,15.02.2027,,14\r\n"
            "\r\n"));
    const std::vector<LoanLine> later = OverdueLines(index, kLater);
    QCOMPARE(later.size(), 3u);
    QCOMPARE(later[1].loan->copy, 103); // Сидоров's, by due date
    // Counted from the due day 06.03 to 10.03, not from the day lent.
    QCOMPARE(later[1].daysOverdue, 4);
    QCOMPARE(later[2].loan->copy, 104);
    // Кузнецов of 11Б has only a textbook, due on 31.05, so his class has nothing overdue in
    // March.
    QVERIFY(OverdueLines(index, kLater, QStringLiteral("11Б")).empty());
    QCOMPARE(OverdueLines(index, QDate(2027, 6, 1), QStringLiteral("11б")).size(), 1u); // Кузнецов's textbook
}

void LendingDocumentsTest::personalDataIsOwnerOnly()
{
    const LendingSnapshot snapshot = SampleLending();
    const LendingIndex index(snapshot);
    const std::vector<LoanLine> overdue = OverdueLines(index, kLater);
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    // With no umask a file made as any other would be readable and writable by everyone.
    const mode_t umaskBefore = ::umask(0);
    // Keeps each document with its file name, so that the modes can be checked after all files are
    // written.
    struct Written {
        QString name;
        RegisterDocument document;
    };
    std::vector<Written> files;
    for (const RegisterFormat format : {RegisterFormat::Csv, RegisterFormat::Odt, RegisterFormat::Pdf}) {
        const QString suffix = format == RegisterFormat::Csv   ? QStringLiteral("csv")
                               : format == RegisterFormat::Odt ? QStringLiteral("odt")
                                                               : QStringLiteral("pdf");
        files.push_back({QStringLiteral("readers.") + suffix, ReadersDocument(snapshot.readers, format)});
        files.push_back({QStringLiteral("loans.") + suffix, LoansDocument(LoanLines(index, false), format)});
        files.push_back({QStringLiteral("overdue.") + suffix, OverdueDocument(overdue, kLater, {}, format)});
        files.push_back({QStringLiteral("parents.") + suffix,
                         OverdueLettersDocument(overdue, kLater, LetterAddressee::Parents, format)});
        files.push_back({QStringLiteral("teachers.") + suffix,
                         OverdueLettersDocument(overdue, kLater, LetterAddressee::ClassTeacher, format)});
        files.push_back({QStringLiteral("insert.") + suffix,
                         ClassInsertDocument(index, QStringLiteral("7А"), {10, 11, 12}, format)});
        files.push_back({QStringLiteral("debtors.") + suffix,
                         DebtorsDocument(index, ClassDebtors(index, QStringLiteral("7А"), kLater),
                                         QStringLiteral("7А"), kLater, format)});
        // The list grows with each format, so the suffix picks out the seven documents just added;
        // the others were made for another format.
        for (const Written &file : files)
            if (file.name.endsWith(suffix))
                WriteRegister(file.document, dir.filePath(file.name), format);
    }
    // A register of the books themselves is still written as any new file.
    WriteRegister(ReplacementDocument({}, 2027, RegisterFormat::Csv),
                  dir.filePath(QStringLiteral("books.csv")), RegisterFormat::Csv);
    ::umask(umaskBefore);

    // The umask belongs to the whole process and is put back before the first check, since a
    // failed check leaves the test at once. Qt reports the owner's rights a second time as those
    // of the current user, so both pairs are expected.
    const QFile::Permissions ownerOnly =
        QFile::ReadOwner | QFile::WriteOwner | QFile::ReadUser | QFile::WriteUser;
    for (const Written &file : files) {
        const QFileInfo info(dir.filePath(file.name));
        QVERIFY2(info.size() > 0, qPrintable(file.name));
        // Compared for equality, so that a single right for the group or for others fails the
        // check.
        QVERIFY2(info.permissions() == ownerOnly, qPrintable(file.name));
    }
    // The counterpart: with the umask at 0 an ordinary file is readable by others. This shows that
    // the narrow mode above comes from the document and not from the surroundings.
    QVERIFY(QFileInfo(dir.filePath(QStringLiteral("books.csv"))).permissions() & QFile::ReadOther);
}

void LendingDocumentsTest::classInsertPdf()
{
    SKIP_WITHOUT_PROGRAM("pdftotext");
    const LendingSnapshot snapshot = SampleLending();
    const LendingIndex index(snapshot);
    QTemporaryDir dir;
    const QString pdf = dir.filePath(QStringLiteral("insert.pdf"));
    WriteRegister(ClassInsertDocument(index, QStringLiteral("7А"), {10, 11, 12}, RegisterFormat::Pdf), pdf,
                  RegisterFormat::Pdf);
    // Ёлкина has no textbooks and still gets a page, the first one; Иванова's is the second.
    QCOMPARE(PdfPageCount(pdf), 4); // a page for each pupil of 7А, in class-list order
    QVERIFY(pdfPage(pdf, 1).contains(QStringLiteral("Ёлкина Анна Сергеевна, 7А класс, билет R000004")));
    const QString ivanova = pdfPage(pdf, 2);
    QVERIFY2(ivanova.contains(QStringLiteral("Иванова Мария Петровна")), qPrintable(ivanova));
    // The number and date come from her loan of 201. Алгебра is expected as well, though she has
    // no copy of it: the insert lists the whole set.
    for (const QString &text :
         {QStringLiteral("Вкладыш в формуляр читателя"), QStringLiteral("Физика. 7 класс"),
          QStringLiteral("201"), QStringLiteral("01.09.2026"), QStringLiteral("Алгебра. 7 класс"),
          QStringLiteral("Подпись ученика"), QStringLiteral("Учебники получил(а)")})
        QVERIFY2(ivanova.contains(text), qPrintable(text));
    // Петров Пётр comes next in the class list; his name on this page would mean that two pupils'
    // inserts ran together.
    QVERIFY2(!ivanova.contains(QStringLiteral("Пётр")), qPrintable(ivanova));
}

void LendingDocumentsTest::overduePdf()
{
    SKIP_WITHOUT_PROGRAM("pdftotext");
    const LendingSnapshot snapshot = SampleLending();
    const LendingIndex index(snapshot);
    QTemporaryDir dir;
    const QString pdf = dir.filePath(QStringLiteral("overdue.pdf"));
    // The class is given twice: once to choose the lines, once for the heading of the document.
    WriteRegister(OverdueDocument(OverdueLines(index, kLater, QStringLiteral("7А")), kLater,
                                  QStringLiteral("7А"), RegisterFormat::Pdf),
                  pdf, RegisterFormat::Pdf);
    const QString text = pdfPage(pdf, 1);
    for (const QString &part : {QStringLiteral("Книги, не возвращённые в срок, на 10.03.2027: 7А класс"),
                                QStringLiteral("Петров П. И."), QStringLiteral("Сидоров И. О."),
                                QStringLiteral("Дней просрочки"), QStringLiteral("23")})
        QVERIFY2(text.contains(part), qPrintable(part + QStringLiteral(" in:\n") + text));
}

void LendingDocumentsTest::lettersOdt()
{
    SKIP_WITHOUT_PROGRAM("unzip");
    const LendingSnapshot snapshot = SampleLending();
    const LendingIndex index(snapshot);
    const std::vector<LoanLine> overdue = OverdueLines(index, kLater);
    QTemporaryDir dir;
    // Writes the letters for one addressee and gives back the XML of their text. An ODT file is a
    // zip archive, and unzip -p prints one member without unpacking it to disk.
    const auto content = [&](LetterAddressee addressee, const QString &name) {
        const QString odt = dir.filePath(name);
        WriteRegister(OverdueLettersDocument(overdue, kLater, addressee, RegisterFormat::Odt), odt,
                      RegisterFormat::Odt);
        return run(QStringLiteral("unzip"), {QStringLiteral("-p"), odt, QStringLiteral("content.xml")});
    };
    const QString parents = content(LetterAddressee::Parents, QStringLiteral("parents.odt"));
    // Three books are overdue but two letters are written: Сидоров's 103 and 104 share one.
    QCOMPARE(parents.count(QStringLiteral("Уважаемые родители")), 2); // Петров and Сидоров
    QVERIFY(parents.contains(QStringLiteral("Читатель: Петров Пётр Ильич, 7А класс.")));
    QVERIFY(parents.contains(QStringLiteral("15.02.2027")));
    QVERIFY(
        parents.contains(QStringLiteral("break-before=\"page\""))); // the second letter on a page of its own
    const QString teachers = content(LetterAddressee::ClassTeacher, QStringLiteral("teachers.odt"));
    // Letters to teachers go by class, so the debtors of 7А stand together in a single letter,
    // which needs no page break.
    QCOMPARE(teachers.count(QStringLiteral("Классному руководителю")), 1); // one class
    QVERIFY(teachers.contains(QStringLiteral("Сидоров И. О.")));
    QVERIFY(!teachers.contains(QStringLiteral("break-before=\"page\"")));
}

QTEST_MAIN(LendingDocumentsTest)
#include "tst_lendingdocuments.moc"

// The check's candidates and the journal as documents: the CSV bytes, the PDF read back with
// pdftotext and the OpenDocument text's content read back from its archive; and a list saved
// as DOCX by a real word processor read back.

#include "InventedList.h"
#include "catalogue/federallist/DocxPart.h"
#include "catalogue/federallist/ListFile.h"
#include "output/registers/FederalListDocuments.h"
#include "output/registers/RegisterCsv.h"
#include "output/registers/RegisterWriters.h"
#include "platform/failure/Exception.h"
#include "tests/support/MissingService.h"

#include <QFile>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QtTest>

namespace {

// Candidates made here share one entry text and one book and differ in the arguments. The text
// contains commas, so the CSV has to quote it, and its checksum is computed from it so that the
// two cannot drift apart.
Candidate candidate(int entryNumber, qint64 key, double score, std::vector<qint64> inventories,
                    std::optional<Verdict> decision)
{
    Candidate made;
    made.entryNumber = entryNumber;
    made.entryText = QStringLiteral("«Тихий сад мастера» (автор — Е. Д. Клёнов), г. Тверь, 2001 г.");
    made.entryChecksum = EntryTextChecksum(made.entryText);
    made.key = key;
    made.author = QStringLiteral("Клёнов Е. Д.");
    made.title = QStringLiteral("Тихий сад мастера");
    made.inventories = std::move(inventories);
    made.score = score;
    made.decision = decision;
    return made;
}

// One candidate has copies and a decision, the other has neither, so the writers meet both filled
// and blank cells. Both belong to entry 104, which shows that an entry may take several rows.
CheckResult sampleResult()
{
    CheckResult result;
    result.recordsChecked = 500;
    result.entriesChecked = 60;
    result.candidates = {candidate(104, 7, 12.5, {1014, 1015}, Verdict::Match),
                         candidate(104, 9, 3.25, {}, std::nullopt)};
    return result;
}

// The count and the highest number agree with MakeInventedSet, whose 60 entries end at 101 + 59 *
// 3 = 278. The checksum is 64 characters long, the length of a SHA-256 in hexadecimal.
ListVersion sampleVersion()
{
    ListVersion version;
    version.number = 2;
    version.loaded = QDateTime(QDate(2027, 1, 3), QTime(10, 30));
    version.entryCount = 60;
    version.highestNumber = 278;
    version.sha256 = QByteArray(64, 'a');
    return version;
}

// Two checks against the same version: the first with a confirmed match, the second with no
// candidates at all.
std::vector<JournalEntry> sampleJournal()
{
    JournalEntry first;
    first.number = 1;
    first.date = QDate(2027, 1, 3);
    first.version = sampleVersion();
    first.recordsChecked = 500;
    first.entriesChecked = 60;
    first.candidates = 2;
    first.confirmed = {ConfirmedMatch{104,
                                      QStringLiteral("«Тихий сад мастера», г. Тверь"),
                                      7,
                                      QStringLiteral("Клёнов Е. Д."),
                                      QStringLiteral("Тихий сад мастера"),
                                      {1014, 1015}}};
    // Copying keeps the version and both totals equal, so what is not reset below reads the same
    // in both journal entries.
    JournalEntry second = first;
    second.number = 2;
    second.date = QDate(2027, 2, 1);
    second.candidates = 0;
    second.confirmed.clear();
    return {first, second};
}

// The text of a PDF on one line. simplified() turns line breaks and runs of blanks into single
// spaces, so a phrase is found even where the page wraps it. If pdftotext does not start, takes
// over 60 seconds or fails, the result is empty and the callers' searches fail.
QString pdfText(const QString &pdf)
{
    QProcess process;
    process.start(QStringLiteral("pdftotext"), {QStringLiteral("-layout"), pdf, QStringLiteral("-")});
    if (!process.waitForFinished(60000) || process.exitCode() != 0)
        return {};
    return QString::fromUtf8(process.readAllStandardOutput()).simplified();
}

bool popplerPresent()
{
    return !QStandardPaths::findExecutable(QStringLiteral("pdftotext")).isEmpty();
}

} // namespace

// The CSV tests compare exact text, because every comma and quote matters there. The PDF and
// OpenDocument tests look only for phrases, which leaves the layout free to change.
class TestFederalListDocuments : public QObject {
    Q_OBJECT

private slots:
    void checkCsvIsOneRowPerCandidate();
    void journalCsvIsOneRowPerMatch();
    void printedCheckAndJournal();
    void odtHoldsTheJournal();
    void listSavedByAWordProcessorIsRead();
};

void TestFederalListDocuments::checkCsvIsOneRowPerCandidate()
{
    const QByteArray csv = RegisterCsvBytes(
        ListCheckDocument(sampleResult(), sampleVersion(), QDate(2027, 1, 3), RegisterFormat::Csv));
    const QByteArray text = "\"«Тихий сад мастера» (автор — Е. Д. Клёнов), г. Тверь, 2001 г.\"";
    // Cells holding a comma are quoted, and that includes the score with its decimal comma: 12.5
    // is written as "12,50". The second candidate ends in a bare comma because it has no decision,
    // and its missing copies leave an empty cell. The last \r\n is the blank line that closes the
    // table.
    QCOMPARE(
        csv,
        QByteArray("Номер записи списка,Текст записи,Key,Автор,Название,Инвентарные номера,Оценка,Решение\r\n"
                   "104," +
                   text +
                   ",7,Клёнов Е. Д.,Тихий сад мастера,\"1014, 1015\",\"12,50\",совпадает\r\n"
                   "104," +
                   text + ",9,Клёнов Е. Д.,Тихий сад мастера,,\"3,25\",\r\n\r\n"));
}

void TestFederalListDocuments::journalCsvIsOneRowPerMatch()
{
    const QStringList lines =
        QString::fromUtf8(RegisterCsvBytes(CheckJournalDocument(sampleJournal(), RegisterFormat::Csv)))
            .split(QStringLiteral("\r\n"));
    QCOMPARE(lines.size(), 5); // header, two checks, the blank line after the table, the end
    QVERIFY(lines[0].startsWith(QStringLiteral("№ записи журнала,Дата сверки,Версия списка,")));
    QVERIFY(lines[0].endsWith(
        QStringLiteral("Номер записи списка,Текст записи,Key,Автор,Название,Инвентарные номера")));
    const QString sha = QString(64, u'a');
    // After the 500 records come 2 candidates and 1 confirmed match, followed by the six cells
    // that describe the match.
    QCOMPARE(
        lines[1],
        QStringLiteral("1,03.01.2027,2,03.01.2027 10:30,60,%1,500,2,1,104,"
                       "\"«Тихий сад мастера», г. Тверь\",7,Клёнов Е. Д.,Тихий сад мастера,\"1014, 1015\"")
            .arg(sha));
    // A check without matches still gets its row: the two zeros are its counts, and the six commas
    // after them leave the match cells empty.
    QCOMPARE(lines[2], QStringLiteral("2,01.02.2027,2,03.01.2027 10:30,60,%1,500,0,0,,,,,,").arg(sha));
}

void TestFederalListDocuments::printedCheckAndJournal()
{
    // The PDF can only be judged through pdftotext, so without it the test is skipped before
    // anything is written.
    if (!popplerPresent())
        SKIP_WITHOUT_SERVICE("poppler-utils (pdftotext) is not installed");
    QTemporaryDir dir;
    const QString check = dir.filePath(QStringLiteral("сверка.pdf"));
    WriteRegister(ListCheckDocument(sampleResult(), sampleVersion(), QDate(2027, 1, 3), RegisterFormat::Pdf),
                  check, RegisterFormat::Pdf);
    const QString checkText = pdfText(check);
    // The extracted text is given as the failure message, which also shows when pdftotext returned
    // nothing.
    QVERIFY2(checkText.contains(QStringLiteral(
                 "Сверка фонда с Федеральным списком экстремистских материалов от 03.01.2027")),
             qPrintable(checkText));
    QVERIFY(checkText.contains(
        QStringLiteral("Проверено записей каталога: 500, записей списка: 60. Предложено кандидатов: 2.")));
    QVERIFY(checkText.contains(QStringLiteral("1014, 1015")));
    QVERIFY(checkText.contains(QStringLiteral("совпадает")));

    const QString journal = dir.filePath(QStringLiteral("журнал.pdf"));
    WriteRegister(CheckJournalDocument(sampleJournal(), RegisterFormat::Pdf), journal, RegisterFormat::Pdf);
    const QString journalText = pdfText(journal);
    QVERIFY2(journalText.contains(QStringLiteral("Запись № 1 от 03.01.2027")), qPrintable(journalText));
    QVERIFY(journalText.contains(QStringLiteral("Запись № 2 от 01.02.2027")));
    QVERIFY(journalText.contains(QStringLiteral("Совпадений с Федеральным списком не найдено.")));
    // One signature line per journal entry, the entry without matches included.
    QCOMPARE(journalText.count(QStringLiteral("Председатель комиссии")), 2);
    QVERIFY(journalText.contains(QStringLiteral("подтверждено совпадений: 1")));
    // A file that exists is never written over.
    QVERIFY_THROWS_EXCEPTION(Exception, WriteRegister(CheckJournalDocument({}, RegisterFormat::Pdf), journal,
                                                      RegisterFormat::Pdf));
}

void TestFederalListDocuments::odtHoldsTheJournal()
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("журнал.odt"));
    WriteRegister(CheckJournalDocument(sampleJournal(), RegisterFormat::Odt), path, RegisterFormat::Odt);
    QFile file(path);
    QVERIFY(file.open(QIODevice::ReadOnly));
    // An OpenDocument text is a zip archive too, so the reader of DOCX parts can fetch its
    // content.xml.
    const QString content = QString::fromUtf8(ReadDocxPart(file.readAll(), "content.xml", 1 << 20, path));
    QVERIFY(content.contains(
        QStringLiteral("Журнал сверки фонда с Федеральным списком экстремистских материалов")));
    QVERIFY(content.contains(QStringLiteral("Запись № 2 от 01.02.2027")));
    QVERIFY(content.contains(QStringLiteral("1014, 1015")));
    QVERIFY(content.contains(QStringLiteral("Председатель комиссии")));
}

// The invented list as a table in OpenDocument text, saved as DOCX by LibreOffice: the XML a
// real word processor writes (its runs, properties and bookmarks) read back entry for entry.
void TestFederalListDocuments::listSavedByAWordProcessorIsRead()
{
    const QString office = QStandardPaths::findExecutable(QStringLiteral("soffice"));
    if (office.isEmpty())
        SKIP_WITHOUT_SERVICE("LibreOffice (libreoffice-writer-nogui) is not installed");
    // Only the entries are used; the invented books have no part in this test.
    const ListEntries entries = MakeInventedSet().entries;
    RegisterDocument document;
    document.title = QStringLiteral("Федеральный список экстремистских материалов");
    DocumentTable table;
    table.columns = {QStringLiteral("№ п/п"), QStringLiteral("Материал"), QStringLiteral("Дата решения")};
    table.widths = {0.6, 6, 1.2};
    // Each row has number, text and date in the order of the columns above. ReadFederalListFile
    // has to recover these three from the converted table.
    for (const auto &[number, entry] : entries)
        table.rows.push_back({QString::number(number), entry.text, entry.decisionDate});
    document.blocks.push_back(table);
    QTemporaryDir dir;
    const QString odt = dir.filePath(QStringLiteral("fsem.odt"));
    WriteRegister(document, odt, RegisterFormat::Odt);
    QProcess convert;
    convert.start(office,
                  {QStringLiteral("-env:UserInstallation=file://") + dir.filePath(QStringLiteral("profile")),
                   QStringLiteral("--headless"), QStringLiteral("--convert-to"),
                   QStringLiteral("docx:MS Word 2007 XML"), QStringLiteral("--outdir"),
                   dir.filePath(QStringLiteral("out")), odt});
    // The first start has to create the profile, so the wait is a generous two minutes.
    QVERIFY(convert.waitForFinished(120000));
    const QString docx = dir.filePath(QStringLiteral("out/fsem.docx"));
    // The converter names its result after the source, fsem.odt to fsem.docx. The file itself is
    // checked, since a finished process does not prove that it was written.
    QVERIFY2(QFile::exists(docx), convert.readAllStandardError().constData());
    const LoadedList list = ReadFederalListFile(docx, QDateTime(QDate(2027, 1, 3), QTime(9, 0)));
    QCOMPARE(list.version.entryCount, 60);
    // The last key of the ordered entries is the highest number, 278.
    QCOMPARE(list.version.highestNumber, entries.rbegin()->first);
    for (const auto &[number, entry] : entries) {
        // at() throws for a number that was not read, so a lost entry fails the test instead of
        // being compared with a blank one.
        QCOMPARE(list.entries.at(number).text, entry.text);
        QCOMPARE(list.entries.at(number).decisionDate, entry.decisionDate);
    }
}

QTEST_MAIN(TestFederalListDocuments)
#include "tst_federallistdocuments.moc"

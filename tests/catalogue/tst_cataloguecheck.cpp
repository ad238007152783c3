// The check command's findings: ISBN check digits as a table of valid and invalid values, a
// sound catalogue, a table the program cannot open, wrong ISBNs by Key, damage to the file,
// and a file left exactly as it was.

#include "catalogue/Messages.h"
#include "catalogue/check/CatalogueCheck.h"
#include "platform/failure/Exception.h"
#include "tests/support/TestCatalogue.h"

#include <QDir>
#include <QFile>
#include <QtTest>

namespace {

const std::vector<BookRow> kBooks = {
    {"821.161.1", "84(2)", "Толстой Л. Н.", "Война и мир", "Эксмо", "2003", "100", "978-5-699-12014-7"},
    {"821.161.1", "84(2)", "Пушкин А. С.", "Евгений Онегин", "АСТ", "1998", "20", "0-8044-2957-x"},
    {"94(47)", "63.3", "Ключевский В. О.", "Курс русской истории", "Мысль", "98", "", ""},
};

} // namespace

class CatalogueCheckTest : public QObject {
    Q_OBJECT
private slots:
    void initTestCase() { SetLanguage(Language::English); }
    void isbnCheckDigits_data();
    void isbnCheckDigits();
    void soundCatalogueHasNoFindings();
    void wrongIsbnsByKey();
    void tableTheProgramCannotOpen_data();
    void tableTheProgramCannotOpen();
    void damagedFileIsReported();
    void unusableFilesAreRefused();
};

void CatalogueCheckTest::isbnCheckDigits_data()
{
    QTest::addColumn<QString>("isbn");
    QTest::addColumn<int>("verdict");
    QTest::addColumn<QString>("expected");
    const int valid = int(IsbnVerdict::Valid), wrong = int(IsbnVerdict::WrongCheckDigit),
              none = int(IsbnVerdict::NotAnIsbn);
    QTest::newRow("ISBN-13 with hyphens") << "978-5-699-12014-7" << valid << "7";
    QTest::newRow("ISBN-13 bare") << "9780306406157" << valid << "7";
    QTest::newRow("ISBN-13 with blanks") << "978 0 306 40615 7" << valid << "7";
    QTest::newRow("ISBN-13 check digit 0") << "978-5-14-000008-0" << valid << "0";
    QTest::newRow("ISBN-13 wrong") << "978-0-306-40615-8" << wrong << "7";
    QTest::newRow("ISBN-13 two digits swapped") << "978-0-306-46015-7" << wrong << "9";
    QTest::newRow("ISBN-10") << "0-306-40615-2" << valid << "2";
    QTest::newRow("ISBN-10 with X") << "0-8044-2957-X" << valid << "X";
    QTest::newRow("ISBN-10 with lower-case x") << "0-8044-2957-x" << valid << "X";
    QTest::newRow("ISBN-10 check digit 0") << "0-306-40616-0" << valid << "0";
    QTest::newRow("ISBN-10 wrong") << "0-306-40615-3" << wrong << "2";
    QTest::newRow("ISBN-10 X where a digit belongs") << "0-306-40615-X" << wrong << "2";
    QTest::newRow("ISBN-10 leading zero lost") << "306406152" << none << "";
    QTest::newRow("float notation") << "9.78043902348e+12" << none << "";
    QTest::newRow("X inside") << "0-3X6-40615-2" << none << "";
    QTest::newRow("ISBN-13 with X") << "978-0-306-40615-X" << none << "";
    QTest::newRow("text") << "нет" << none << "";
}

void CatalogueCheckTest::isbnCheckDigits()
{
    QFETCH(QString, isbn);
    QFETCH(int, verdict);
    QFETCH(QString, expected);
    const IsbnCheck check = CheckIsbn(isbn);
    QCOMPARE(int(check.verdict), verdict);
    if (check.verdict != IsbnVerdict::NotAnIsbn)
        QCOMPARE(QString(check.expected), expected);
}

void CatalogueCheckTest::soundCatalogueHasNoFindings()
{
    TestCatalogue files;
    files.Create(kBooks);
    const QByteArray before = FileBytes(files.DatabasePath());
    const CheckReport report = CheckCatalogue(files.DatabasePath());
    QCOMPARE(report.integrity, QStringList());
    QCOMPARE(report.tableFailure, QString());
    QVERIFY(report.isbns.empty());
    QCOMPARE(report.ProblemCount(), 0);
    QCOMPARE(FileBytes(files.DatabasePath()), before);
    QCOMPARE(QDir(files.Directory()).entryList(QDir::Files), QStringList{"db.mdb"});
}

void CatalogueCheckTest::wrongIsbnsByKey()
{
    TestCatalogue files;
    std::vector<BookRow> books = kBooks;
    books.push_back({"", "", "Гоголь", "Нос", "", "", "", "978-5-699-12014-8"});
    books.push_back({"", "", "Чехов", "Степь", "", "", "", "0-306-40615-3"});
    books.push_back({"", "", "Лесков", "Левша", "", "", "", "9.78043902348e+12"});
    files.Create(books);
    files.Execute("UPDATE Main SET Key = 40 WHERE Key = 4");
    const CheckReport report = CheckCatalogue(files.DatabasePath());
    QCOMPARE(report.isbns.size(), size_t(3));
    QCOMPARE(report.isbns[0].key, 5);
    QCOMPARE(report.isbns[0].isbn, "0-306-40615-3");
    QCOMPARE(QString(report.isbns[0].check.expected), "2");
    QCOMPARE(report.isbns[1].key, 6);
    QCOMPARE(int(report.isbns[1].check.verdict), int(IsbnVerdict::NotAnIsbn));
    QCOMPARE(report.isbns[2].key, 40);
    QCOMPARE(int(report.isbns[2].check.verdict), int(IsbnVerdict::WrongCheckDigit));
    QCOMPARE(report.ProblemCount(), 3);
}

void CatalogueCheckTest::tableTheProgramCannotOpen_data()
{
    QTest::addColumn<QString>("change");
    QTest::addColumn<QString>("failure");
    QTest::newRow("no column ISBN") << "ALTER TABLE Main DROP COLUMN ISBN"
                                    << "ADOTable1: Field 'ISBN' not found";
    QTest::newRow("no table Main") << "ALTER TABLE Main RENAME TO Books"
                                   << "no such table: Main";
    QTest::newRow("Key in a text column")
        << "CREATE TABLE M2 (Key TEXT PRIMARY KEY, \"УДК\" VARCHAR(20), \"ББК\" VARCHAR(20), \"Автор\" "
           "VARCHAR(30), "
           "\"Название\" VARCHAR(50), \"Издательство\" VARCHAR(20), \"Год\" VARCHAR(5), \"Объем\" "
           "VARCHAR(6), "
           "ISBN VARCHAR(20)); DROP TABLE Main; ALTER TABLE M2 RENAME TO Main"
        << "ADOTable1: Type mismatch for field 'Key', expecting: AutoInc actual: ";
}

void CatalogueCheckTest::tableTheProgramCannotOpen()
{
    QFETCH(QString, change);
    QFETCH(QString, failure);
    TestCatalogue files;
    files.Create(kBooks);
    files.Execute(change);
    const QByteArray before = FileBytes(files.DatabasePath());
    const CheckReport report = CheckCatalogue(files.DatabasePath());
    QVERIFY2(report.tableFailure.contains(failure), qPrintable(report.tableFailure));
    QVERIFY(report.isbns.empty());
    QCOMPARE(report.ProblemCount(), 1);
    QCOMPARE(FileBytes(files.DatabasePath()), before);
}

// An index that disagrees with its table: the file opens and reads, and only the integrity
// check sees the damage.
void CatalogueCheckTest::damagedFileIsReported()
{
    TestCatalogue files;
    files.Create(kBooks);
    files.Execute(
        QStringLiteral("CREATE INDEX ByAuthor ON Main(\"Автор\"); PRAGMA writable_schema = ON; "
                       "UPDATE sqlite_schema SET sql = 'CREATE INDEX ByAuthor ON Main(\"Название\")' "
                       "WHERE name = 'ByAuthor'"));
    const CheckReport report = CheckCatalogue(files.DatabasePath());
    QVERIFY(!report.integrity.isEmpty());
    QVERIFY2(report.integrity.join(u'\n').contains("ByAuthor"), qPrintable(report.integrity.join(u'\n')));
}

void CatalogueCheckTest::unusableFilesAreRefused()
{
    TestCatalogue files;
    QVERIFY_THROWS_EXCEPTION(Exception, CheckCatalogue(files.DatabasePath()));
    QVERIFY(QFile::copy(TEST_DATA_DIR "/jet4-unicode.mdb", files.DatabasePath()));
    try {
        CheckCatalogue(files.DatabasePath());
        QFAIL("an Access file was checked as a catalogue");
    } catch (const Exception &failure) {
        QVERIFY(failure.Message().contains("tomariy-catalogue import-mdb NEW.mdb " + files.DatabasePath()));
    }
}

QTEST_GUILESS_MAIN(CatalogueCheckTest)
#include "tst_cataloguecheck.moc"

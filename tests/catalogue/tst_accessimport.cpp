// Importing tables of Microsoft Access files read by mdbtools: text decoded intact (Jet 4
// compressed Unicode, Jet 3 code pages), mappings, refusals, and the Access file never written.

#include "catalogue/Messages.h"
#include "catalogue/exchange/AccessImport.h"
#include "platform/failure/Exception.h"
#include "tests/support/TestCatalogue.h"

#include <QDir>
#include <QFile>
#include <QtTest>

namespace {

const QString kNull = QStringLiteral("<null>");
const QString kJet4 = QStringLiteral(TEST_DATA_DIR "/jet4-unicode.mdb");
const QString kJet3 = QStringLiteral(TEST_DATA_DIR "/jet3-cp1251.mdb");
const QString kAccess2000 = QStringLiteral(TEST_DATA_DIR "/access2000-types.mdb");

BookRow authorTitle(const QString &author, const QString &title)
{
    return {kNull, kNull, author, title, kNull, kNull, kNull, kNull};
}

ImportOptions optionsFor(const QString &table, const QStringList &mapping, const QString &encoding = {})
{
    ImportOptions options;
    options.table = table;
    options.mapping = mapping;
    options.encoding = encoding;
    return options;
}

} // namespace

Q_DECLARE_METATYPE(std::vector<BookRow>)

class AccessImportTest : public QObject {
    Q_OBJECT
private slots:
    void initTestCase() { SetLanguage(Language::English); }
    void textArrivesIntact_data();
    void textArrivesIntact();
    void refusals_data();
    void refusals();
    void badRecordStopsAndRemovesTheNewCatalogue();
    void skipBadRowsNamesTheRecords();
    void addsToAnExistingCatalogue();
};

void AccessImportTest::textArrivesIntact_data()
{
    QTest::addColumn<QString>("file");
    QTest::addColumn<ImportOptions>("options");
    QTest::addColumn<std::vector<BookRow>>("rows");
    QTest::newRow("Jet 4 compressed Unicode, numbers as text")
        << kJet4 << optionsFor("Table1", {"Автор=Data", "Название=ID"})
        << std::vector<BookRow>{authorTitle("Öne", "1"), authorTitle("Two", "2"), authorTitle("Юг", "3")};
    QTest::newRow("Jet 3 in the code page given")
        << kJet3 << optionsFor("table1", {"Автор=A", "Название=B"}, "CP1251")
        << std::vector<BookRow>{authorTitle("a", "b"), authorTitle("Толстой", "Пушкин А.")};
    // The header of this file names code page 1252, which is what a file says unless the
    // librarian knows better: the Cyrillic bytes come out as Latin letters.
    QTest::newRow("Jet 3 in the code page of its header")
        << kJet3 << optionsFor("Table1", {"Автор=A"})
        << std::vector<BookRow>{authorTitle("a", kNull), authorTitle("Òîëñòîé", kNull)};
    QTest::newRow("Access 2000: text (Chinese too), memo, number, date")
        << kAccess2000
        << optionsFor("Table1", {"Автор=ShortTextField", "Название=PlainTextMemo", "Объем=NumberField",
                                 "ISBN=DateField"})
        << std::vector<BookRow>{
               {kNull, kNull, "the quick", "red and brown", kNull, kNull, "3", "2015-06-24 00:00:00"},
               {kNull, kNull, "普林斯顿大学", kNull, kNull, kNull, "0", kNull}};
}

void AccessImportTest::textArrivesIntact()
{
    QFETCH(QString, file);
    QFETCH(ImportOptions, options);
    QFETCH(std::vector<BookRow>, rows);
    TestCatalogue files;
    const QByteArray before = FileBytes(file);
    const ImportResult result = ImportAccess(files.DatabasePath(), file, options);
    QCOMPARE(result.imported, int(rows.size()));
    QCOMPARE(files.Rows(), rows);
    QCOMPARE(FileBytes(file), before);
}

void AccessImportTest::refusals_data()
{
    QTest::addColumn<QString>("file");
    QTest::addColumn<ImportOptions>("options");
    QTest::addColumn<QString>("failure");
    QTest::newRow("no table Main") << kJet3 << ImportOptions()
                                   << "%1 has no table \"Main\"; its tables: Table1, Table2, Table3, Table4";
    QTest::newRow("no such table") << kJet4 << optionsFor("Books", {})
                                   << "%1 has no table \"Books\"; its tables: Table1";
    QTest::newRow("the catalogue's columns by default")
        << kJet4 << optionsFor("Table1", {}) << "the table Table1 has no column \"УДК\"";
    QTest::newRow("mapping from a column the table lacks")
        << kJet4 << optionsFor("Table1", {"Автор=Data", "Название=Title"})
        << "the table Table1 has no column \"Title\"";
    QTest::newRow("mapping to a column the catalogue lacks")
        << kJet4 << optionsFor("Table1", {"Writer=Data"})
        << "--map Writer=Data: \"Writer\" is not a column of the catalogue";
    QTest::newRow("an OLE column")
        << kAccess2000 << optionsFor("Table1", {"Название=OLEObject"})
        << "the column \"OLEObject\" holds OLE data, which cannot become catalogue text";
    QTest::newRow("not an Access file") << QStringLiteral(TEST_DATA_DIR "/goodbooks-slice.csv")
                                        << ImportOptions() << "%1 is not a Microsoft Access (Jet) database";
    QTest::newRow("missing") << QStringLiteral(TEST_DATA_DIR "/none.mdb") << ImportOptions()
                             << "%1 does not exist";
}

void AccessImportTest::refusals()
{
    QFETCH(QString, file);
    QFETCH(ImportOptions, options);
    QFETCH(QString, failure);
    TestCatalogue files;
    QCOMPARE(FailureOf([&] { ImportAccess(files.DatabasePath(), file, options); }), failure.arg(file));
    QVERIFY(!QFile::exists(files.DatabasePath()));
}

void AccessImportTest::badRecordStopsAndRemovesTheNewCatalogue()
{
    TestCatalogue files;
    const QByteArray before = FileBytes(kAccess2000);
    const QString failure = FailureOf([&] {
        ImportAccess(files.DatabasePath(), kAccess2000, optionsFor("Table1", {"Год=ShortTextField"}));
    });
    QCOMPARE(failure, "record 1: the value of Год is longer than 5 characters");
    QCOMPARE(QDir(files.Directory()).entryList(QDir::Files), QStringList());
    QCOMPARE(FileBytes(kAccess2000), before);
}

void AccessImportTest::skipBadRowsNamesTheRecords()
{
    TestCatalogue files;
    ImportOptions options = optionsFor("Table1", {"Год=Data"});
    options.skipBadRows = true;
    const ImportResult result = ImportAccess(files.DatabasePath(), kJet4, options);
    QCOMPARE(result.imported, 3);
    options.mapping = QStringList{"Год=ID", "Объем=Data"};
    files.Execute("DELETE FROM Main");
    const ImportResult none = ImportAccess(files.DatabasePath(), kJet4, options);
    QCOMPARE(none.imported, 3);
    QVERIFY(none.skipped.empty());

    TestCatalogue other;
    options.mapping = QStringList{"Год=ShortTextField"};
    const ImportResult skipped = ImportAccess(other.DatabasePath(), kAccess2000, options);
    QCOMPARE(skipped.imported, 0);
    QCOMPARE(skipped.skipped.size(), size_t(2));
    QCOMPARE(skipped.skipped[1].where, "record 2");
    QCOMPARE(skipped.skipped[1].reason, "the value of Год is longer than 5 characters");
    QVERIFY(QFile::exists(other.DatabasePath()));
}

void AccessImportTest::addsToAnExistingCatalogue()
{
    TestCatalogue files;
    files.Create({{"821", "", "Толстой", "Война и мир", "", "", "", ""}});
    ImportAccess(files.DatabasePath(), kJet4, optionsFor("Table1", {"Автор=Data"}));
    QCOMPARE(files.Rows().size(), size_t(4));
    QCOMPARE(files.Rows()[0][2], "Толстой");
    QCOMPARE(files.Rows()[3][2], "Юг");
}

QTEST_GUILESS_MAIN(AccessImportTest)
#include "tst_accessimport.moc"

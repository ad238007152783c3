// Exporting a catalogue to CSV: quoting by RFC 4180, the byte-order mark on request, records in
// Key order, no overwriting, and the round trip back through the import.

#include "catalogue/Messages.h"
#include "catalogue/description/FullerRecordSchema.h"
#include "catalogue/exchange/CsvExport.h"
#include "catalogue/exchange/CsvImport.h"
#include "catalogue/store/CatalogueStore.h"
#include "platform/failure/Exception.h"
#include "tests/support/TestCatalogue.h"

#include <QDir>
#include <QFile>
#include <QtTest>

namespace {

const std::vector<BookRow> kBooks = {
    {"821.161.1", "84(2)", "Толстой Л. Н.", "Война и мир", "Эксмо", "2003", "100", "978-5-699-12014-7"},
    {"", "", "Пушкин, А. С.", "\"Евгений Онегин\"", "", "1998", "", ""},
    {"94(47)", "63.3", "Ключевский В. О.", "Курс\r\nрусской истории", "Мысль", "98", "", " 5-244 "},
};

const QByteArray kHeader = QStringLiteral("УДК,ББК,Автор,Название,Издательство,Год,Объем,ISBN\r\n").toUtf8();

} // namespace

class CsvExportTest : public QObject {
    Q_OBJECT
private slots:
    void initTestCase() { SetLanguage(Language::English); }
    void quotesOnlyWhereNeeded_data();
    void quotesOnlyWhereNeeded();
    void writesHeaderAndRecordsInKeyOrder();
    void byteOrderMarkOnRequest();
    void allFieldsAddKeyAndTheFullerRecord();
    void allFieldsAddTheCopiesHeld();
    void roundTripGivesTheSameRows();
    void refusesToOverwriteAndLeavesNoFileOnFailure();
};

void CsvExportTest::quotesOnlyWhereNeeded_data()
{
    QTest::addColumn<QString>("field");
    QTest::addColumn<QString>("written");
    QTest::newRow("plain") << "Война и мир"
                           << "Война и мир";
    QTest::newRow("empty") << ""
                           << "";
    QTest::newRow("blanks around") << " 5-244 "
                                   << " 5-244 ";
    QTest::newRow("semicolon") << "a;b"
                               << "a;b";
    QTest::newRow("comma") << "Пушкин, А. С."
                           << "\"Пушкин, А. С.\"";
    QTest::newRow("quote") << "\"Онегин\""
                           << "\"\"\"Онегин\"\"\"";
    QTest::newRow("line feed") << "a\nb"
                               << "\"a\nb\"";
    QTest::newRow("carriage return") << "a\rb"
                                     << "\"a\rb\"";
}

void CsvExportTest::quotesOnlyWhereNeeded()
{
    QFETCH(QString, field);
    QFETCH(QString, written);
    QCOMPARE(CsvLine({field, "x"}), written + ",x\r\n");
}

void CsvExportTest::writesHeaderAndRecordsInKeyOrder()
{
    TestCatalogue files;
    files.Create(kBooks);
    // Key order, not the order of the rows on disk: the first record gets the largest Key.
    files.Execute("UPDATE Main SET Key = 10 WHERE Key = 1");
    const QString csv = QDir(files.Directory()).filePath("out.csv");
    QCOMPARE(ExportCsv(files.DatabasePath(), csv), 3);
    const QByteArray expected =
        kHeader +
        QStringLiteral(",,\"Пушкин, А. С.\",\"\"\"Евгений Онегин\"\"\",,1998,,\r\n"
                       "94(47),63.3,Ключевский В. О.,\"Курс\r\nрусской истории\",Мысль,98,, 5-244 \r\n"
                       "821.161.1,84(2),Толстой Л. Н.,Война и мир,Эксмо,2003,100,978-5-699-12014-7\r\n")
            .toUtf8();
    QCOMPARE(FileBytes(csv), expected);
}

// Key first, the fuller record after the eight; a book without one, and a catalogue without
// the table, have those columns empty.
void CsvExportTest::allFieldsAddKeyAndTheFullerRecord()
{
    TestCatalogue files;
    files.Create(kBooks);
    CsvExportOptions options;
    options.allFields = true;
    const QString before = QDir(files.Directory()).filePath("before.csv");
    QCOMPARE(ExportCsv(files.DatabasePath(), before, options), 3);
    const QByteArray header =
        "Key," + kHeader.trimmed() +
        QStringLiteral(",Сведения,Ответственность,Издание,Место,Серия,Выпуск,Знак,АвторЦеликом,"
                       "НазваниеЦеликом,ИздательствоЦеликом,ОбъемЦеликом,Идентификатор,Источник\r\n")
            .toUtf8();
    QVERIFY2(FileBytes(before).startsWith(header), FileBytes(before).left(200).constData());
    QVERIFY(FileBytes(before).contains(
        QStringLiteral("\r\n1,821.161.1,84(2),Толстой Л. Н.,Война и мир,Эксмо,2003,100,"
                       "978-5-699-12014-7,,,,,,,,,,,,,\r\n")
            .toUtf8()));

    // The table as an older version made it, without the whole values and the source: those
    // columns export empty.
    files.MakeOlderDetails();
    files.Execute("INSERT INTO Details (Key, \"Сведения\", \"Место\", \"Знак\") VALUES (1, 'роман, в 4 т.', "
                  "'Москва', 'Т52')");
    const QString after = QDir(files.Directory()).filePath("after.csv");
    QCOMPARE(ExportCsv(files.DatabasePath(), after, options), 3);
    QVERIFY2(FileBytes(after).contains(
                 QStringLiteral("\r\n1,821.161.1,84(2),Толстой Л. Н.,Война и мир,Эксмо,2003,100,"
                                "978-5-699-12014-7,\"роман, в 4 т.\",,,Москва,,,Т52,,,,,,\r\n")
                     .toUtf8()),
             FileBytes(after).constData());
    // The other books have no fuller record: thirteen empty fields after the ISBN.
    QVERIFY(FileBytes(after).contains(",,1998,,,,,,,,,,,,,,,\r\n"));
}

// Where the catalogue keeps copies, each book's copies held, counted and by inventory number;
// a written-off copy is no longer held, and a book without copies has none.
void CsvExportTest::allFieldsAddTheCopiesHeld()
{
    TestCatalogue files;
    files.Create(kBooks);
    CsvExportOptions options;
    options.allFields = true;
    const QString none = QDir(files.Directory()).filePath("none.csv");
    QCOMPARE(ExportCsv(files.DatabasePath(), none, options), 3);
    QVERIFY(!FileBytes(none).contains(kHeldCopiesColumn.toUtf8()));

    AccountsSnapshot accounts;
    accounts.batches.push_back(Batch{.id = 1,
                                     .date = QDate(2027, 1, 10),
                                     .source = QStringLiteral("дар"),
                                     .document = {},
                                     .fund = Fund::Main,
                                     .record = 1,
                                     .recorded = {}});
    for (const auto &[inventory, book] : {std::pair{1502, 1}, {1500, 1}, {1501, 3}, {1503, 1}}) {
        Copy copy;
        copy.inventory = inventory;
        copy.barcode = QString::number(inventory);
        copy.book = book;
        copy.batch = 1;
        if (inventory == 1503)
            copy.act = 1;
        accounts.copies.push_back(copy);
    }
    Act act;
    act.number = 1;
    act.date = QDate(2027, 2, 1);
    act.copies = {1503};
    accounts.acts.push_back(act);
    {
        const std::unique_ptr<CatalogueStore> store =
            OpenCatalogueStore(CatalogueAddress(files.DatabasePath()));
        const std::unique_ptr<StoreTransaction> transaction = store->Begin();
        store->Accounts().WriteAll(accounts);
        transaction->Commit();
    }
    const QString held = QDir(files.Directory()).filePath("held.csv");
    QCOMPARE(ExportCsv(files.DatabasePath(), held, options), 3);
    const QList<QByteArray> lines = FileBytes(held).split('\n');
    QVERIFY2(lines[0].endsWith(",Экземпляров,Инвентарные номера\r"), lines[0].constData());
    QVERIFY2(lines[1].startsWith("1,") && lines[1].endsWith(",2,1500 1502\r"), lines[1].constData());
    QVERIFY2(lines[2].startsWith("2,") && lines[2].endsWith(",0,\r"), lines[2].constData());
    // The third book's title holds a line break: its line ends on the next one.
    QVERIFY2(lines[4].endsWith(",1,1501\r"), lines[4].constData());

    // Without every field the export is the eight columns, as before.
    const QString plain = QDir(files.Directory()).filePath("plain.csv");
    QCOMPARE(ExportCsv(files.DatabasePath(), plain, {}), 3);
    QVERIFY(FileBytes(plain).startsWith(kHeader));
    QVERIFY(!FileBytes(plain).contains("1500"));
}

void CsvExportTest::byteOrderMarkOnRequest()
{
    TestCatalogue files;
    files.Create();
    const QString plain = QDir(files.Directory()).filePath("plain.csv");
    const QString marked = QDir(files.Directory()).filePath("marked.csv");
    CsvExportOptions options;
    QCOMPARE(ExportCsv(files.DatabasePath(), plain, options), 0);
    options.byteOrderMark = true;
    QCOMPARE(ExportCsv(files.DatabasePath(), marked, options), 0);
    QCOMPARE(FileBytes(plain), kHeader);
    QCOMPARE(FileBytes(marked), "\xEF\xBB\xBF" + kHeader);
}

void CsvExportTest::roundTripGivesTheSameRows()
{
    TestCatalogue source, target;
    source.Create(kBooks);
    target.Create();
    const QString csv = QDir(source.Directory()).filePath("out.csv");
    CsvExportOptions options;
    options.byteOrderMark = true;
    ExportCsv(source.DatabasePath(), csv, options);
    const ImportResult result = ImportCsv(target.DatabasePath(), FileBytes(csv));
    QCOMPARE(result.imported, 3);
    QCOMPARE(target.Rows(), source.Rows());
}

void CsvExportTest::refusesToOverwriteAndLeavesNoFileOnFailure()
{
    TestCatalogue files;
    files.Create(kBooks);
    const QString csv = QDir(files.Directory()).filePath("out.csv");
    QFile existing(csv);
    QVERIFY(existing.open(QIODevice::WriteOnly));
    existing.write("keep me");
    existing.close();
    try {
        ExportCsv(files.DatabasePath(), csv);
        QFAIL("an existing file was overwritten");
    } catch (const Exception &failure) {
        QCOMPARE(failure.Message(), csv + " already exists");
    }
    QCOMPARE(FileBytes(csv), QByteArray("keep me"));

    files.Execute("ALTER TABLE Main RENAME COLUMN ISBN TO Code");
    const QString other = QDir(files.Directory()).filePath("other.csv");
    QVERIFY_THROWS_EXCEPTION(Exception, ExportCsv(files.DatabasePath(), other));
    QVERIFY(!QFile::exists(other));
}

QTEST_GUILESS_MAIN(CsvExportTest)
#include "tst_csvexport.moc"

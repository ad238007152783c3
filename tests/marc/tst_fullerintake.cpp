// The fuller record brought in with the books, in a file and (built as tst_fullerintake_server)
// on the PostgreSQL test server: import-marc of the national-library fixtures fills Details
// under each book's key, a book with no fuller fields adds no row, and an import that stops
// stores neither the books nor their fuller records.

#include "catalogue/maintenance/Messages.h"
#include "catalogue/marc/MarcExport.h"
#include "catalogue/marc/MarcImport.h"
#include "tests/support/MissingService.h"
#include "tests/support/TestCatalogue.h"
#include "tests/support/TestServer.h"

#include <QFile>
#include <QtTest>

namespace {

QString dataFile(const char *name)
{
    return QStringLiteral(TEST_DATA_DIR "/") + QLatin1String(name);
}

// Where the import writes: the file, or the server as the librarian.
QString catalogueOf(const TestCatalogue &files)
{
    return files.OnServer() ? files.Server()->Address() : files.DatabasePath();
}

MarcImportOptions cp1251()
{
    MarcImportOptions options;
    options.read.charset = QStringLiteral("cp1251");
    return options;
}

} // namespace

class FullerIntakeTest : public QObject {
    Q_OBJECT
private slots:
    void initTestCase();
    void importFillsDetailsUnderEachKey();
    void bookWithoutFullerFieldsAddsNoRow();
    void stoppedImportStoresNoDetails();
    void strictImportRefusesTooLongFullerValue();
};

void FullerIntakeTest::initTestCase()
{
    SetLanguage(Language::English);
#ifdef TEST_ON_SERVER
    if (!TestServer::Available())
        SKIP_WITHOUT_SERVICE(TestServer::MissingText());
    TestCatalogue::SetOnServer(true);
#endif
}

// Both records of the Tver regional library: the statements of responsibility of the first, and
// the volume of a set that takes its series and place from the set. Expected values typed from
// yaz-marcdump's listing of the files.
void FullerIntakeTest::importFillsDetailsUnderEachKey()
{
    TestCatalogue files;
    files.Create({{"", "", "Иванов И. И.", "Книга до импорта", "", "", "", ""}});
    const MarcImportResult result =
        ImportMarc(catalogueOf(files),
                   {dataFile("marcrecord_rusmarc_1.iso"), dataFile("marcrecord_rusmarc_2.iso")}, cp1251());
    QCOMPARE(result.imported, 2);
    const std::vector<QStringList> details = files.DetailsRows();
    QCOMPARE(details.size(), size_t(2));
    QCOMPARE(details[0].join(u'|'),
             "2|<null>|А.Г. Иванов ; М-во здравоохранения и соц. развития РФ, Твер. гос. мед. "
             "акад|<null>|Тверь|<null>|<null>|<null>");
    QCOMPARE(details[1].join(u'|'), "3|<null>|<null>|<null>|Москва|Электрические машины|<null>|<null>");
}

void FullerIntakeTest::bookWithoutFullerFieldsAddsNoRow()
{
    TestCatalogue source;
    source.Create(
        {{"", "", "Гомер", "Илиада", "", "1990", "", ""}, {"", "", "Пушкин А. С.", "Стихи", "", "", "", ""}});
    const QString path = source.Directory() + "/plain.mrc";
    ExportMarc(source.DatabasePath(), path);
    TestCatalogue files;
    files.Create();
    QCOMPARE(ImportMarc(catalogueOf(files), {path}).imported, 2);
    QCOMPARE(files.Rows().size(), size_t(2));
    QVERIFY(files.DetailsRows().empty());
}

// The second file cannot be read: nothing of the first is stored, in Main nor in Details.
void FullerIntakeTest::stoppedImportStoresNoDetails()
{
    TestCatalogue files;
    files.Create();
    const QString broken = files.Directory() + "/broken.mrc";
    QFile file(broken);
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.write("00050nam  2200025   450 ");
    file.close();
    QVERIFY(FailureOf([&] {
                ImportMarc(catalogueOf(files), {dataFile("marcrecord_rusmarc_1.iso"), broken}, cp1251());
            }).contains("broken.mrc"));
    QVERIFY(files.Rows().empty());
    QVERIFY(files.DetailsRows().empty());
}

// A fuller value longer than its column is refused under --strict with the book, and cut at a
// word otherwise, noted as the book's values are.
void FullerIntakeTest::strictImportRefusesTooLongFullerValue()
{
    TestCatalogue source;
    source.Create();
    MarcRecordWriter writer({});
    FullerRecord fuller;
    fuller.edition = QString(60, u'и') + u' ' + QString(60, u'з');
    fuller.places = QStringLiteral("Тверь");
    const QString path = source.Directory() + "/long.mrc";
    QFile file(path);
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.write(writer.Record({"", "", "", "Книга", "", "", "", ""}, 1, fuller) + writer.Finish());
    file.close();

    TestCatalogue strict;
    strict.Create();
    MarcImportOptions options;
    options.intake.strict = true;
    options.skipBadRecords = true;
    const MarcImportResult refused = ImportMarc(catalogueOf(strict), {path}, options);
    QCOMPARE(refused.imported, 0);
    QCOMPARE(refused.skipped.size(), size_t(1));
    QVERIFY(refused.skipped[0].reason.contains("Издание"));
    QVERIFY(strict.Rows().empty());
    QVERIFY(strict.DetailsRows().empty());

    TestCatalogue cut;
    cut.Create();
    const MarcImportResult stored = ImportMarc(catalogueOf(cut), {path});
    QCOMPARE(stored.imported, 1);
    QCOMPARE(stored.notes.size(), size_t(1));
    QCOMPARE(cut.DetailsRows().size(), size_t(1));
    QCOMPARE(cut.DetailsRows()[0][3], QString(60, u'и'));
    QCOMPARE(cut.DetailsRows()[0][4], "Тверь");
}

QTEST_GUILESS_MAIN(FullerIntakeTest)
#include "tst_fullerintake.moc"

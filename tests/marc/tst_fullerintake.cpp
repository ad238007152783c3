// The fuller record brought in with the books, in a file and (built as tst_fullerintake_server)
// on the PostgreSQL test server: import-marc of the national-library fixtures fills Details
// under each book's key, with the whole values cut to fit Main and each record's source; a
// second import of the same files adds nothing; an older Details gets its new columns; and an
// import that stops stores neither the books nor their fuller records.

#include "catalogue/Messages.h"
#include "catalogue/exchange/CsvImport.h"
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
    void bookWithoutFullerFieldsKeepsOnlyItsSource();
    void stoppedImportStoresNoDetails();
    void strictImportRefusesTooLongFullerValue();
    void secondImportOfTheFilesAddsNothing();
    void csvDuplicates_data();
    void csvDuplicates();
    void olderDetailsGetsItsNewColumns();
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

void FullerIntakeTest::bookWithoutFullerFieldsKeepsOnlyItsSource()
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
    // Nothing of the description; only which record of which file each book was.
    for (const QStringList &row : files.DetailsRows())
        QCOMPARE(row.mid(1).join(u'|'), QStringLiteral("<null>|").repeated(6) + QStringLiteral("<null>"));
    const std::vector<QStringList> sources = files.DetailsRows({"Идентификатор", "Источник"});
    QCOMPARE(sources.size(), size_t(2));
    QCOMPARE(sources[1].join(u'|'), "2|2|plain.mrc");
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

// The national library's files and the other RUSMARC and UNIMARC fixtures, many of whose
// records have no ISBN: each is found again by its 001 (with 003, or the file's name).
void FullerIntakeTest::secondImportOfTheFilesAddsNothing()
{
    TestCatalogue files;
    files.Create();
    const std::vector<std::pair<const char *, bool>> sources = {
        {"marcrecord_rusmarc_1.iso", true},  {"marcrecord_rusmarc_2.iso", true},
        {"marcrecord_marcxml_1.xml", false}, {"pymarc_testunimarc.dat", false},
        {"marcjs_bib.mrc", false},           {"pymarc_1251.dat", true}};
    const auto importAll = [&] {
        MarcImportResult all;
        for (const auto &[name, windows1251] : sources) {
            const MarcImportResult one = ImportMarc(catalogueOf(files), {dataFile(name)},
                                                    windows1251 ? cp1251() : MarcImportOptions{});
            all.imported += one.imported;
            all.duplicates += one.duplicates;
        }
        return all;
    };
    const MarcImportResult first = importAll();
    QCOMPARE(first.imported, 27);
    const MarcImportResult second = importAll();
    QCOMPARE(second.imported, 0);
    QCOMPARE(second.duplicates, first.imported + first.duplicates);
    QCOMPARE(files.Rows().size(), size_t(first.imported));
    // The source of a record without 003 is its file.
    const std::vector<QStringList> sourcesKept = files.DetailsRows({"Идентификатор", "Источник"});
    QCOMPARE(sourcesKept.front().join(u'|'),
             QStringLiteral("1|RU\\TOUNB\\ekold\\0-АГ-И|marcrecord_rusmarc_1.iso"));
}

void FullerIntakeTest::csvDuplicates_data()
{
    QTest::addColumn<QByteArray>("first");
    QTest::addColumn<QByteArray>("again");
    QTest::addColumn<int>("duplicates");
    QTest::newRow("the same ISBN with a wrong check digit")
        << QByteArray("Автор,Название,ISBN\nТолстой Л. Н.,Война и мир,5-17-054537-2\n")
        << QByteArray("Автор,Название,ISBN\nТолстой Л. Н.,Война и мир,5-17-054537-2\n") << 1;
    QTest::newRow("no ISBN: author, title, year and publisher as written otherwise")
        << QByteArray("Автор,Название,Год,Издательство\nТолстой Л. Н.,Война и мир,1978,Худож. лит.\n")
        << QByteArray("Автор,Название,Год,Издательство\nтолстой л.н.,ВОЙНА И МИР.,1978,Худож лит\n") << 1;
    QTest::newRow("no ISBN: another year is another book")
        << QByteArray("Автор,Название,Год\nТолстой Л. Н.,Война и мир,1978\n")
        << QByteArray("Автор,Название,Год\nТолстой Л. Н.,Война и мир,1980\n") << 0;
    QTest::newRow("another ISBN is another book although the rest matches")
        << QByteArray("Автор,Название,ISBN\nТолстой Л. Н.,Война и мир,5-17-054537-1\n")
        << QByteArray("Автор,Название,ISBN\nТолстой Л. Н.,Война и мир,978-5-699-12014-7\n") << 0;
}

void FullerIntakeTest::csvDuplicates()
{
    QFETCH(QByteArray, first);
    QFETCH(QByteArray, again);
    QFETCH(int, duplicates);
    TestCatalogue files;
    files.Create();
    QCOMPARE(ImportCsv(catalogueOf(files), first).imported, 1);
    const ImportResult second = ImportCsv(catalogueOf(files), again);
    QCOMPARE(second.duplicates, duplicates);
    QCOMPARE(second.imported, 1 - duplicates);
    QCOMPARE(files.Rows().size(), size_t(2 - duplicates));
}

// A catalogue whose Details an older version made: the import stores the books and their
// fuller records, and on a file (whose owner the librarian is) adds the new columns for the
// whole values and the source. On a server only its owner may add columns (server-upgrade):
// the librarian's import goes on without them.
void FullerIntakeTest::olderDetailsGetsItsNewColumns()
{
    TestCatalogue files;
    files.Create();
    files.MakeOlderDetails();
    const MarcImportResult result =
        ImportMarc(catalogueOf(files), {dataFile("marcrecord_rusmarc_1.iso")}, cp1251());
    QCOMPARE(result.imported, 1);
    QCOMPARE(files.DetailsRows().size(), size_t(1));
    QVERIFY(files.DetailsRows()[0][2].startsWith("А.Г. Иванов"));
    if (files.OnServer())
        return;
    QCOMPARE(files.DetailsRows({"НазваниеЦеликом"})[0][1],
             "Медико-социальные проблемы репродуктивного потенциала молодежи");
}

QTEST_GUILESS_MAIN(FullerIntakeTest)
#include "tst_fullerintake.moc"

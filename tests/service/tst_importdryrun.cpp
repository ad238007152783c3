// The imports' options behind the Сервис menu's preview: a dry run stores nothing and hears
// each record exactly as the real import then stores it, the records it keeps are left out
// when the catalogue got them meanwhile, and a progress callback that throws (the librarian's
// cancel) leaves the catalogue as it was.

#include "catalogue/exchange/CsvImport.h"
#include "catalogue/marc/MarcImport.h"
#include "tests/support/TestCatalogue.h"

#include <QtTest>

namespace {

const BookRow kOld = {"1", "2", "Старый А. Б.", "Было", "", "", "", ""};

const QByteArray kCsv = "Автор;Название;Год\n"
                        "Гоголь Н. В.;Мёртвые души;1842\n"
                        "Чехов А. П.;Рассказы;18451845\n"
                        "Толстой Л. Н.;Война и мир;1869\n";

// One import of either kind over `files`, with the options the preview uses; with `kept`, the
// records are kept there for storing later.
std::vector<BookValues> import(const TestCatalogue &files, bool marc, bool dryRun,
                               const Progress &progress = {}, IncomingRecords *kept = nullptr)
{
    std::vector<BookValues> heard;
    const RecordStored stored = [&heard](const BookValues &values) { heard.push_back(values); };
    if (marc) {
        MarcImportOptions options;
        options.skipBadRecords = true;
        options.dryRun = dryRun;
        options.stored = stored;
        options.progress = progress;
        options.kept = kept;
        ImportMarc(files.DatabasePath(), {QStringLiteral(MARC_DATA_DIR "/marcrecord_marcxml_1.xml")},
                   options);
    } else {
        ImportOptions options;
        options.skipBadRows = true;
        options.dryRun = dryRun;
        options.stored = stored;
        options.progress = progress;
        options.kept = kept;
        ImportCsv(files.DatabasePath(), kCsv, options);
    }
    return heard;
}

BookRow asRow(const BookValues &values)
{
    BookRow row;
    for (const QString &value : values)
        row.append(value.isEmpty() ? QStringLiteral("<null>") : value);
    return row;
}

} // namespace

class ImportDryRunTest : public QObject {
    Q_OBJECT
private slots:
    void dryRunHearsWhatIsStored_data();
    void dryRunHearsWhatIsStored();
    void keptRecordsAreStoredAsTheImportStoresThem_data();
    void keptRecordsAreStoredAsTheImportStoresThem();
    void keptRecordsTheCatalogueGotMeanwhileAreLeftOut_data();
    void keptRecordsTheCatalogueGotMeanwhileAreLeftOut();
    void throwingProgressStoresNothing_data();
    void throwingProgressStoresNothing();
};

void ImportDryRunTest::dryRunHearsWhatIsStored_data()
{
    QTest::addColumn<bool>("marc");
    QTest::newRow("MARC") << true;
    QTest::newRow("CSV") << false;
}

void ImportDryRunTest::dryRunHearsWhatIsStored()
{
    QFETCH(bool, marc);
    TestCatalogue files;
    files.Create({kOld});
    const std::vector<BookRow> before = files.Rows();
    const std::vector<BookValues> previewed = import(files, marc, true);
    QCOMPARE(files.Rows(), before);
    QVERIFY(!previewed.empty());

    const std::vector<BookValues> stored = import(files, marc, false);
    QCOMPARE(stored, previewed);
    const std::vector<BookRow> rows = files.Rows();
    QCOMPARE(rows.size(), before.size() + previewed.size());
    for (size_t i = 0; i < previewed.size(); ++i)
        QCOMPARE(rows[before.size() + i], asRow(previewed[i]));
}

// What a preview kept is stored as the import itself stores the file: the same books, each
// with the same fuller record (its source and identifier among it), and no fuller record where
// the import stores none.
void ImportDryRunTest::keptRecordsAreStoredAsTheImportStoresThem_data()
{
    dryRunHearsWhatIsStored_data();
}

void ImportDryRunTest::keptRecordsAreStoredAsTheImportStoresThem()
{
    QFETCH(bool, marc);
    TestCatalogue byImport, byPreview;
    byImport.Create({kOld});
    byPreview.Create({kOld});
    import(byImport, marc, false);
    IncomingRecords kept;
    import(byPreview, marc, true, {}, &kept);
    QCOMPARE(StoreDecidedRecords(byPreview.DatabasePath(), kept, {}).imported, int(kept.size()));

    QCOMPARE(byPreview.Rows(), byImport.Rows());
    QStringList columns;
    for (int c = 0; c < int(kFullerColumns.size()); ++c)
        columns.append(FullerColumnName(c));
    QCOMPARE(byPreview.DetailsRows(columns), byImport.DetailsRows(columns));
    // The MARC records have fuller records; the table's rows none.
    QCOMPARE(!byImport.DetailsRows(columns).empty(), marc);
}

// The same file imported by another workstation between the preview and storing: each kept
// record is then in the catalogue, by its source's identifier (the MARC records) or by its
// description (the table's rows, with neither ISBN nor identifier), and is left out with its
// place in the file.
void ImportDryRunTest::keptRecordsTheCatalogueGotMeanwhileAreLeftOut_data()
{
    dryRunHearsWhatIsStored_data();
}

void ImportDryRunTest::keptRecordsTheCatalogueGotMeanwhileAreLeftOut()
{
    QFETCH(bool, marc);
    TestCatalogue files;
    files.Create({kOld});
    IncomingRecords kept;
    import(files, marc, true, {}, &kept);
    QVERIFY(!kept.empty());
    import(files, marc, false);
    const std::vector<BookRow> meanwhile = files.Rows();

    const ImportResult stored = StoreDecidedRecords(files.DatabasePath(), kept, {});
    QCOMPARE(stored.imported, 0);
    QCOMPARE(stored.duplicates, int(kept.size()));
    QCOMPARE(stored.notes.size(), kept.size());
    for (size_t i = 0; i < kept.size(); ++i) {
        QVERIFY(!stored.notes[i].where.isEmpty());
        QCOMPARE(stored.notes[i].where, kept[i].where.Text());
    }
    QCOMPARE(files.Rows(), meanwhile);
}

void ImportDryRunTest::throwingProgressStoresNothing_data()
{
    dryRunHearsWhatIsStored_data();
}

void ImportDryRunTest::throwingProgressStoresNothing()
{
    QFETCH(bool, marc);
    TestCatalogue files;
    files.Create({kOld});
    const std::vector<BookRow> before = files.Rows();
    int calls = 0;
    const QString failure = FailureOf([&] {
        import(files, marc, false, [&calls](qint64, qint64) {
            if (++calls == 2)
                throw Exception(QStringLiteral("cancelled"));
    });
});
QCOMPARE(failure, QStringLiteral("cancelled"));
QCOMPARE(files.Rows(), before);
}

QTEST_APPLESS_MAIN(ImportDryRunTest)
#include "tst_importdryrun.moc"

// The imports' options behind the Сервис menu's preview: a dry run stores nothing and hears
// each record exactly as the real import then stores it, and a progress callback that throws
// (the librarian's cancel) leaves the catalogue as it was.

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

// One import of either kind over `files`, with the options the preview uses.
std::vector<BookValues> import(const TestCatalogue &files, bool marc, bool dryRun,
                               const Progress &progress = {})
{
    std::vector<BookValues> heard;
    const RecordStored stored = [&heard](const BookValues &values) { heard.push_back(values); };
    if (marc) {
        MarcImportOptions options;
        options.skipBadRecords = true;
        options.dryRun = dryRun;
        options.stored = stored;
        options.progress = progress;
        ImportMarc(files.DatabasePath(), {QStringLiteral(MARC_DATA_DIR "/marcrecord_marcxml_1.xml")},
                   options);
    } else {
        ImportOptions options;
        options.skipBadRows = true;
        options.dryRun = dryRun;
        options.stored = stored;
        options.progress = progress;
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

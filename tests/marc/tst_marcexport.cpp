// Writing the catalogue as RUSMARC and MARC 21, ISO 2709 and MARCXML: the fields where union
// catalogues look for them, as YAZ's own yaz-marcdump reads the file, and import-marc of the
// file giving back every record as it was.

#include "catalogue/Messages.h"
#include "catalogue/exchange/CsvImport.h"
#include "catalogue/marc/MarcExport.h"
#include "catalogue/marc/MarcImport.h"
#include "catalogue/store/CatalogueWriter.h"
#include "tests/support/TestCatalogue.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QtTest>
#include <set>

namespace {

// The notes of an import beside the wrong ISBNs it stored and, where `cutsToo`, the values it cut.
QStringList otherNotes(const MarcImportResult &result, bool cutsToo = false)
{
    QStringList others;
    for (const SkippedRow &note : result.notes)
        if (!note.reason.endsWith(QLatin1String("; stored as given")) &&
            !(cutsToo && note.reason.contains(QLatin1String("\" cut to \""))))
            others.append(note.reason);
    return others;
}

QByteArray readFile(const QString &path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        qFatal("cannot read %s", qPrintable(path));
    return file.readAll();
}

// The sample catalogue and rows that exercise the forms the writer tells apart.
void fillCatalogue(TestCatalogue &files)
{
    files.Create({
        {"821.161.1", "84(2Рос=Рус)1", "Le Clert L.", "Le Papier : recherches et notes", "Изд-во Ассоц.",
         "1926", "352 с.", "5-02-000000-1"},
        {"", "", "Институт философии РАН", "Труды", "Наука", "197?", "", ""},
        {"", "", "Гомер", "Илиада", "", "", "", "978-5-17-054537-7"},
        {"", "", "", "Без автора и года", "", "", "", ""},
    });
    ImportCsv(files.DatabasePath(), readFile(QStringLiteral(SAMPLE_CSV)));
}

// The rows with empty values read as missing ones, as an import stores them.
std::vector<BookRow> rowsOf(const TestCatalogue &files)
{
    std::vector<BookRow> rows = files.Rows();
    for (BookRow &row : rows)
        for (QString &value : row)
            if (value.isEmpty())
                value = QStringLiteral("<null>");
    return rows;
}

// Each record of `target` is the record of `source` in the same place: the same values, but an
// author that is no person's name is found leading the statement of responsibility instead,
// and the whole value of each column that was cut comes back too (a title's whole may come
// back as the title and its other title information). `moved` gets the keys whose author moved.
void compareRecords(const TestCatalogue &source, const TestCatalogue &target,
                    std::set<QString> *moved = nullptr)
{
    const std::vector<BookRow> expected = rowsOf(source), actual = rowsOf(target);
    QCOMPARE(actual.size(), expected.size());
    std::map<QString, QStringList> statements, wholes;
    const QStringList wholeColumns{"АвторЦеликом", "НазваниеЦеликом", "ИздательствоЦеликом", "ОбъемЦеликом"};
    for (const QStringList &row :
         target.DetailsRows(QStringList{"Ответственность", "Сведения"} + wholeColumns)) {
        statements[row[0]] = row;
        wholes[row[0]] = row.mid(3);
    }
    std::map<QString, QStringList> wholesBefore;
    for (const QStringList &row : source.DetailsRows(wholeColumns))
        wholesBefore[row[0]] = row.mid(1);
    for (size_t i = 0; i < expected.size(); ++i) {
        BookRow want = expected[i], got = actual[i];
        const QString key = QString::number(i + 1);
        if (got[2] != want[2]) {
            QCOMPARE(got[2], QStringLiteral("<null>"));
            QVERIFY2(statements[key].value(1).startsWith(want[2]), qPrintable(want[2]));
            got[2] = want[2];
            if (moved)
                moved->insert(key);
        }
        QCOMPARE(got.join(u'|'), want.join(u'|'));
        for (int w = 0; w < 4 && wholesBefore.count(key); ++w) {
            const QString before = wholesBefore[key][w], after = wholes[key].value(w);
            const QString titleAndOther = got[3] + QStringLiteral(" : ") + statements[key].value(2);
            if (before != QStringLiteral("<null>") && after != before)
                QVERIFY2(w == 1 && titleAndOther.startsWith(before), qPrintable(before));
        }
    }
}

QString dump(const QStringList &arguments)
{
    QProcess process;
    process.start(QStringLiteral("yaz-marcdump"), arguments);
    if (!process.waitForFinished(30000))
        qFatal("yaz-marcdump did not finish");
    if (process.exitCode() != 0 || !process.readAllStandardError().isEmpty())
        return QStringLiteral("<yaz-marcdump failed>");
    return QString::fromUtf8(process.readAllStandardOutput());
}

// Every record of the MARC test files that can be read, as import-marc stores it (values cut
// at a word where they are longer than their columns), and values that end where an import
// would see ISBD punctuation: the full stop of an abbreviation, initials written together, a
// year and an ISBN that are not only digits.
void fillFromEveryFixture(TestCatalogue &files)
{
    files.Create({
        {"", "", "Междунар. акад.", "Т. 1 (гл.", "Изд. Междунар. акад.", "c1999", "352 с.",
         "5-02-000000-1 в пер."},
        {"821.161.1.", "84(2Рос=Рус)6.", "Иванов А.Г.", "Война и мир. Т. 1 (гл.", "Наука,", "1990-", "[8] с.",
         ""},
        {"", "", "Гомер.", "Илиада : песнь 1 (гл.", "", "197?", "", ""},
        {"", "", "сост. А.Н.", "Физика: курс /", "М-во образования =", "", "", ""},
    });
    // Fuller records in the forms the writer tells apart: other title information in parts, a
    // body as the author beside a statement that is not it, several places.
    {
        CatalogueWriter writer(files.DatabasePath());
        QCOMPARE(writer.Add(
                     {"", "", "Институт философии РАН", "Труды : сб. ст. : вып. 2", "Наука", "1990", "", ""},
                     {"сб. ст. : вып. 2", "Ин-т философии ; отв. ред. А. А. Гусейнов", "2-е изд.",
                      "Москва ; Ленинград", "Философия", "т. 3", "Т78"}),
                 QString());
        QCOMPARE(writer.Add({"", "", "Пушкин А. С.", "Евгений Онегин : роман в стихах", "", "", "", ""},
                            {"роман в стихах", "А. С. Пушкин", "", "М.", "", "", "П91"}),
                 QString());
        writer.Commit();
    }
    MarcImportOptions options;
    options.skipBadRecords = true;
    options.intake.allowDuplicates = true;
    const QDir data(QStringLiteral(TEST_DATA_DIR));
    int filesRead = 0;
    for (const QString &name : data.entryList({"*.iso", "*.mrc", "*.dat", "*.marc", "*.bin", "*.xml"}))
        try {
            ImportMarc(files.DatabasePath(), {data.filePath(name)}, options);
            ++filesRead;
        } catch (const Exception &) {
            // A file that is not MARC at all (another XML dialect) has no records to give back.
        }
    QVERIFY(filesRead >= 16);
    QVERIFY(files.Rows().size() > 40);
}

} // namespace

Q_DECLARE_METATYPE(MarcFlavour)

class MarcExportTest : public QObject {
    Q_OBJECT
private slots:
    void initTestCase() { SetLanguage(Language::English); }
    void importGivesBackEveryRecord_data();
    void importGivesBackEveryRecord();
    void everyFixtureRecordComesBackExactly_data();
    void everyFixtureRecordComesBackExactly();
    void fieldsWhereUnionCataloguesLook_data();
    void fieldsWhereUnionCataloguesLook();
    void neverOverwritesAndLeavesNothingOnFailure();
    void emptyCatalogue();
};

void MarcExportTest::importGivesBackEveryRecord_data()
{
    QTest::addColumn<MarcFlavour>("flavour");
    QTest::addColumn<bool>("xml");
    QTest::newRow("RUSMARC ISO 2709") << MarcFlavour::Rusmarc << false;
    QTest::newRow("RUSMARC MARCXML") << MarcFlavour::Rusmarc << true;
    QTest::newRow("MARC 21 ISO 2709") << MarcFlavour::Marc21 << false;
    QTest::newRow("MARC 21 MARCXML") << MarcFlavour::Marc21 << true;
}

void MarcExportTest::importGivesBackEveryRecord()
{
    QFETCH(MarcFlavour, flavour);
    QFETCH(bool, xml);
    TestCatalogue source;
    fillCatalogue(source);
    const QString path = source.Directory() + (xml ? "/out.xml" : "/out.mrc");
    MarcExportOptions options;
    options.flavour = flavour;
    options.xml = xml;
    const int written = ExportMarc(source.DatabasePath(), path, options);
    QCOMPARE(written, int(source.Rows().size()));

    TestCatalogue target;
    target.Create();
    const MarcImportResult result = ImportMarc(target.DatabasePath(), {path});
    QCOMPARE(result.imported, written);
    // Nothing is cut or mended; only the wrong ISBNs of the source are listed again.
    const QStringList others = otherNotes(result);
    QVERIFY2(others.isEmpty(), qPrintable(others.join(u'\n')));
    compareRecords(source, target);
    QVERIFY(!QTest::currentTestFailed());
}

void MarcExportTest::everyFixtureRecordComesBackExactly_data()
{
    importGivesBackEveryRecord_data();
}

void MarcExportTest::everyFixtureRecordComesBackExactly()
{
    QFETCH(MarcFlavour, flavour);
    QFETCH(bool, xml);
    TestCatalogue source;
    fillFromEveryFixture(source);
    const QString path = source.Directory() + "/out";
    MarcExportOptions options;
    options.flavour = flavour;
    options.xml = xml;
    ExportMarc(source.DatabasePath(), path, options);

    TestCatalogue target;
    target.Create();
    MarcImportOptions allow;
    allow.intake.allowDuplicates = true;
    const MarcImportResult result = ImportMarc(target.DatabasePath(), {path}, allow);
    // Nothing is mended; the wrong ISBNs of the source are listed again, and the values cut
    // to fit again, their whole kept as before.
    const QStringList others = otherNotes(result, true);
    QVERIFY2(others.isEmpty(), qPrintable(others.join(u'\n')));
    std::set<QString> moved;
    compareRecords(source, target, &moved);
    QVERIFY(!QTest::currentTestFailed());

    // The fuller record of every fixture record, as the import filled it, comes back too (the
    // rows that hold only the source identifier left out, and the statements of those whose
    // author moved there, compared above).
    const auto described = [&moved](const TestCatalogue &files) {
        std::vector<QStringList> rows;
        for (QStringList row : files.DetailsRows()) {
            if (moved.count(row[0]))
                row[2] = QStringLiteral("<null>");
            if (row.mid(1).join(QString()) != QStringLiteral("<null>").repeated(7))
                rows.push_back(row);
        }
        return rows;
    };
    const std::vector<QStringList> details = described(source);
    std::vector<QStringList> detailsBack = described(target);
    QVERIFY(details.size() > 20);
    // A title typed with " : " and no fuller record is written as title proper and other title
    // information, which the import keeps whole: the third record gains that, and only that.
    QVERIFY(!detailsBack.empty());
    QCOMPARE(detailsBack.front().join(u'|'), "3|песнь 1 (гл.|<null>|<null>|<null>|<null>|<null>|<null>");
    detailsBack.erase(detailsBack.begin());
    QCOMPARE(detailsBack.size(), details.size());
    for (size_t i = 0; i < details.size(); ++i)
        QCOMPARE(detailsBack[i].join(u'|'), details[i].join(u'|'));
}

void MarcExportTest::fieldsWhereUnionCataloguesLook_data()
{
    QTest::addColumn<MarcFlavour>("flavour");
    QTest::addColumn<bool>("xml");
    QTest::addColumn<QStringList>("lines");
    QTest::newRow("RUSMARC") << MarcFlavour::Rusmarc << false
                             << QStringList{"001 1",
                                            "010    $a 5-02-000000-1",
                                            "200 1  $a Le Papier $e recherches et notes",
                                            "210    $c Изд-во Ассоц. $d 1926",
                                            "215    $a 352 с.",
                                            "675    $a 821.161.1",
                                            "686    $a 84(2Рос=Рус)1 $2 rubbk",
                                            "700  1 $a Le Clert $b L.",
                                            "200 1  $a Труды $f Институт философии РАН",
                                            "700  1 $a Гомер",
                                            "700  1 $a Толстой $b Л. Н."};
    QTest::newRow("MARC 21 as MARCXML") << MarcFlavour::Marc21 << true
                                        << QStringList{"020    $a 5-02-000000-1",
                                                       "080    $a 821.161.1",
                                                       "084    $a 84(2Рос=Рус)1 $2 rubbk",
                                                       "100 1  $a Le Clert, L.",
                                                       "245 10 $a Le Papier $b recherches et notes",
                                                       "264  1 $b Изд-во Ассоц. $c 1926",
                                                       "300    $a 352 с.",
                                                       "245 00 $a Труды $c Институт философии РАН"};
}

void MarcExportTest::fieldsWhereUnionCataloguesLook()
{
    QFETCH(MarcFlavour, flavour);
    QFETCH(bool, xml);
    QFETCH(QStringList, lines);
    TestCatalogue source;
    fillCatalogue(source);
    const QString path = source.Directory() + "/out";
    MarcExportOptions options;
    options.flavour = flavour;
    options.xml = xml;
    ExportMarc(source.DatabasePath(), path, options);
    const QString text = dump(xml ? QStringList{"-i", "marcxml", path} : QStringList{path});
    const QStringList written = text.split(u'\n');
    for (const QString &line : lines)
        QVERIFY2(written.contains(line), qPrintable(line + "\n----\n" + text.left(2000)));
    // UTF-8, said where each kind of MARC says it: MARC 21's leader/9, UNIMARC's 100$a/26-27.
    if (flavour == MarcFlavour::Marc21)
        QCOMPARE(written[0].mid(9, 1), "a");
    else
        QVERIFY(text.contains(
            QRegularExpression(QStringLiteral("100    \\$a \\d{8}d1926    u  y0undy50      ba"))));
}

void MarcExportTest::neverOverwritesAndLeavesNothingOnFailure()
{
    TestCatalogue files;
    fillCatalogue(files);
    const QString path = files.Directory() + "/out.mrc";
    QFile existing(path);
    QVERIFY(existing.open(QIODevice::WriteOnly));
    existing.write("keep");
    existing.close();
    QCOMPARE(FailureOf([&] { ExportMarc(files.DatabasePath(), path); }), path + " already exists");
    QCOMPARE(readFile(path), QByteArray("keep"));

    // A catalogue whose table the program cannot open: no file is made.
    files.Execute(QStringLiteral("ALTER TABLE Main RENAME TO Other"));
    const QString fresh = files.Directory() + "/fresh.mrc";
    QVERIFY(FailureOf([&] { ExportMarc(files.DatabasePath(), fresh); }) != "<no failure>");
    QVERIFY(!QFile::exists(fresh));
}

void MarcExportTest::emptyCatalogue()
{
    TestCatalogue files;
    files.Create();
    const QString path = files.Directory() + "/empty.xml";
    MarcExportOptions options;
    options.xml = true;
    QCOMPARE(ExportMarc(files.DatabasePath(), path, options), 0);
    QCOMPARE(ImportMarc(files.DatabasePath(), {path}).imported, 0);
}

QTEST_APPLESS_MAIN(MarcExportTest)
#include "tst_marcexport.moc"

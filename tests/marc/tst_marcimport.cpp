// Importing MARC files into a catalogue: real RUSMARC, UNIMARC and MARC 21 records from other
// libraries in their own character sets, every field where the mapping puts it; broken files
// refused with their record number and place and nothing stored; duplicates, long values and
// the options that change how records are taken.

#include "catalogue/Messages.h"
#include "catalogue/marc/Iso2709Fields.h"
#include "catalogue/marc/Iso2709Source.h"
#include "catalogue/marc/MarcImport.h"
#include "catalogue/marc/MarcSource.h"
#include "catalogue/marc/YazHandles.h"
#include "tests/support/TestCatalogue.h"

#include <QFile>
#include <QtTest>
#include <libxml/parser.h>
#include <sys/stat.h>

namespace {

const QString kNull = QStringLiteral("<null>");

QString data(const QString &name)
{
    return QStringLiteral(TEST_DATA_DIR "/") + name;
}

// A row as Rows() reads it: empty values are stored as NULL.
BookRow row(const QStringList &values)
{
    BookRow result;
    for (const QString &value : values)
        result.append(value.isEmpty() ? kNull : value);
    return result;
}

void writeFile(const QString &path, const QByteArray &bytes)
{
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly) || file.write(bytes) != bytes.size())
        qFatal("cannot write %s", qPrintable(path));
}

QByteArray readFile(const QString &path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        qFatal("cannot read %s", qPrintable(path));
    return file.readAll();
}

// One MARC 21 record in UTF-8 as ISO 2709 bytes: each field is the tag and its body, with
// indicators and subfields ("10\x1FaTitle") for a data field. `lengths` are the leader's
// indicator and subfield identifier lengths.
QByteArray iso2709(const std::vector<std::pair<QByteArray, QByteArray>> &fields,
                   const QByteArray &lengths = "22")
{
    QByteArray directory, data;
    for (const auto &[tag, body] : fields) {
        directory += tag + QByteArray::number(body.size() + 1).rightJustified(4, '0') +
                     QByteArray::number(data.size()).rightJustified(5, '0');
        data += body + '\x1E';
    }
    directory += '\x1E';
    const int base = 24 + int(directory.size());
    const int length = base + int(data.size()) + 1;
    return QByteArray::number(length).rightJustified(5, '0') + "nam a" + lengths +
           QByteArray::number(base).rightJustified(5, '0') + "   4500" + directory + data + '\x1D';
}

// A MARCXML collection of one record, then a hole of `hole` bytes: the file takes no room on
// the disk. Returns the file's size.
qint64 writeSparseXml(const QString &path, qint64 hole)
{
    QFile file(path);
    const QByteArray record = "<?xml version=\"1.0\"?>\n<collection><record><leader>00000nam  22000000  "
                              "4500</leader><datafield tag=\"245\" ind1=\"1\" ind2=\"0\"><subfield "
                              "code=\"a\">Title</subfield></datafield></record></collection>\n";
    if (!file.open(QIODevice::WriteOnly) || file.write(record) != record.size() ||
        !file.resize(record.size() + hole))
        qFatal("cannot write %s", qPrintable(path));
    return record.size() + hole;
}

// libxml2 checks each attribute of an element against all before it: 200 000 of them took
// minutes before the reading was stopped at the limit.
QByteArray manyAttributes(int count)
{
    QByteArray xml = "<collection><record";
    for (int i = 0; i < count; ++i)
        xml += " a" + QByteArray::number(i) + "=\"x\"";
    return xml + "><leader>00000nam  22000000  4500</leader></record></collection>";
}

// A record as one text: leader, then each field with its tag, indicators and subfields.
QString shown(const MarcRecord &record)
{
    QString text = record.leader;
    for (const MarcField &field : record.fields) {
        text +=
            u'\n' + field.tag + (field.control ? QStringLiteral(" =") + field.data : u' ' + field.indicators);
        for (const MarcSubfield &subfield : field.subfields)
            text += QStringLiteral(" $") + subfield.code + subfield.value;
    }
    return text;
}

} // namespace

class MarcImportTest : public QObject {
    Q_OBJECT
private slots:
    void initTestCase() { SetLanguage(Language::English); }
    void realRecordsFillEveryField_data();
    void realRecordsFillEveryField();
    void everyRecordOfAFileIsStored_data();
    void everyRecordOfAFileIsStored();
    void brokenFilesStoreNothing_data();
    void brokenFilesStoreNothing();
    void recordsYazWouldReadPastAreRefused_data();
    void recordsYazWouldReadPastAreRefused();
    void cyrillicSubfieldCodeIsRead();
    void skipBadRecordsListsEachOne();
    void laterFileFailingStoresNothingOfTheFirst();
    void duplicatesAreLeftOutUnlessAllowed();
    void longValuesAreCutOrRefused();
    void givenCharsetAndFormatWin();
    void progressReachesTheEnd();
    void brokenAndHostileXml_data();
    void brokenAndHostileXml();
    void onlyRegularFilesAreRead_data();
    void onlyRegularFilesAreRead();
    void xmlBeyondTwoGigabytesIsReadToItsEnd_data();
    void xmlBeyondTwoGigabytesIsReadToItsEnd();
    void nulInASubfieldIsNoted();
    void recordsAreReadFromTheBytesGivenWithoutACopy();
    void plainRecordsReadAsYazReadsThem();
    void xmlRecordsReadAsYazReadsThem();
};

void MarcImportTest::realRecordsFillEveryField_data()
{
    QTest::addColumn<QString>("file");
    QTest::addColumn<int>("index");
    QTest::addColumn<BookRow>("expected");

    // Windows-1251 bytes although 100$a names ISO 5427; 700 $b "А.Г." made "А. Г.".
    QTest::newRow("RUSMARC, Tomsk, cp1251")
        << "marcrecord_rusmarc_1.iso" << 0
        << row({"", "51.1(2)09", "Иванов А. Г.", "Медико-социальные проблемы репродуктивного", "Триада",
                "2004", "111 с.", "0-АГ-И"});
    // One volume of a set: the set's title and volume number first, its author and publisher.
    QTest::newRow("RUSMARC volume of a set (461)")
        << "marcrecord_rusmarc_2.iso" << 0
        << row({"", "", "Иванов-Смоленский А. В.", "Электрические машины. Т. 1. Электромеханическое",
                "издательский дом МЭИ", "2006", "651 с.", "5-903072-52-6"});
    QTest::newRow("RUSMARC in MARCXML, 200$e after \" : \"")
        << "marcrecord_marcxml_1.xml" << 1
        << row({"", "84(2=Рус)6", "Киреев Р. Т.", "Пятьдесят лет в раю : роман без масок", "Время", "2008",
                "622 с.", "978-5-9691-0371-9"});
    QTest::newRow("RUSMARC in MARCXML, 701 when there is no 700")
        << "marcrecord_marcxml_1.xml" << 5
        << row({"", "60.60я7", "Мхитарян В. С.", "Статистика : учебник", "Академия", "2006", "271 с.",
                "5-7695-3271-8"});
    // No personal heading: the work is entered under its title, the statement is in Details.
    QTest::newRow("RUSMARC in MARCXML, no 7XX: no author")
        << "marcrecord_marcxml_1.xml" << 6
        << row({"", "26.821.2", "", "Тепловодообмен в мерзлотных ландшафтах Восточной", "Триада", "2007",
                "575 с.", "978-5-89658-033-1"});
    // The leading article between non-sorting marks, which the catalogue does not keep.
    QTest::newRow("UNIMARC, Italian SBN, UTF-8") << "pymarc_testunimarc.dat" << 0
                                                 << row({"", "", "Asimov I.", "L'altra faccia della spirale",
                                                         "A. Mondadori", "1996", "201 p.", "88-04-40682-8"});
    // Windows-1251 bytes with a blank leader/9, which MARC 21 would read as MARC-8.
    QTest::newRow("MARC 21, Russian Book Chamber, cp1251")
        << "pymarc_1251.dat" << 0
        << row({"624.01:532.5(075.8)", "38.1я73", "Ильина Т. Н.",
                "Основы гидравлического расчета инженерных сетей", "Изд-во Ассоц.", "2005", "186 с.",
                "5930933421"});
    // Letters and their combining marks stored composed.
    QTest::newRow("MARC 21, UTF-8, 100$a \"Surname, Forenames\"")
        << "yaz_marccol5.u8.marc" << 9
        << row({"", "", "Abovyan K.", "Erkeri liakatar zhoghovatsu utʿ hatorov", "HSSṚ Gitutʿyunneri", "1948",
                "8 v.", ""});
    QTest::newRow("MARC 21 in MARC-8, diacritics before their letters")
        << "yaz_marc7.marc" << 0
        << row({"", "", "", "Voyager Diacritic test -- New input 001 (SBIE)", "ny", "2001", "100 p.", ""});
    QTest::newRow("MARCXML with a namespace prefix")
        << "pymarc_batch.xml" << 1
        << row({"", "", "", "The White House", "White House Web Team", "1994", "", ""});
    QTest::newRow("MARCXML bare <record>, UDC, Czech")
        << "edeposit_aleph_unix.xml" << 0
        << row({"004.451.9Unix", "", "Raymond E. S.", "Umění programování v UNIXu", "Computer Press", "2004",
                "509 s.", "80-251-0225-4"});
}

void MarcImportTest::realRecordsFillEveryField()
{
    QFETCH(QString, file);
    QFETCH(int, index);
    QFETCH(BookRow, expected);
    TestCatalogue files;
    files.Create();
    ImportMarc(files.DatabasePath(), {data(file)});
    const std::vector<BookRow> rows = files.Rows();
    QVERIFY(index < int(rows.size()));
    QCOMPARE(rows[size_t(index)], expected);
}

void MarcImportTest::everyRecordOfAFileIsStored_data()
{
    QTest::addColumn<QString>("file");
    QTest::addColumn<int>("records");
    QTest::newRow("MARCXML collection") << "marcrecord_marcxml_1.xml" << 12;
    QTest::newRow("cp1251 MARC 21") << "pymarc_1251.dat" << 6;
    QTest::newRow("UTF-8 UNIMARC labelled ISO 5426") << "marcjs_bib.mrc" << 6;
    QTest::newRow("MARC 21 with 880 scripts") << "yaz_marccol5.u8.marc" << 11;
    QTest::newRow("danMARC, three indicators") << "yaz_marc1.marc" << 1;
}

void MarcImportTest::everyRecordOfAFileIsStored()
{
    QFETCH(QString, file);
    QFETCH(int, records);
    TestCatalogue files;
    files.Create();
    const MarcImportResult result = ImportMarc(files.DatabasePath(), {data(file)});
    QCOMPARE(result.imported, records);
    QCOMPARE(int(files.Rows().size()), records);
    for (const BookRow &stored : files.Rows())
        QVERIFY2(stored[3] != kNull, qPrintable(stored.join(u'|')));
}

void MarcImportTest::brokenFilesStoreNothing_data()
{
    QTest::addColumn<QString>("file");
    QTest::addColumn<QString>("failure");
    QTest::newRow("directory past the end, second record")
        << "pymarc_bad_records.mrc"
        << "record 2 (byte 127): the record is damaged: field 245 (directory entry at byte 24) lies outside "
           "the record";
    QTest::newRow("truncated in a field")
        << "mrrc_e005_truncated_record.bin"
        << "record 1 (byte 0): the file ends inside the record: it declares 150 "
           "bytes, 100 are left";
    QTest::newRow("no record terminator")
        << "mrrc_e006_no_record_terminator.bin"
        << "record 1 (byte 0): the record does not end with a record terminator";
    QTest::newRow("one byte short")
        << "rubymarc_cp866_unimarc.marc"
        << "record 1 (byte 0): the file ends inside the record: it declares 1167 bytes, "
           "1166 are left";
    QTest::newRow("length written twice")
        << "yaz_marc4.marc"
        << "record 1 (byte 0): the record does not end with a record terminator";
}

void MarcImportTest::brokenFilesStoreNothing()
{
    QFETCH(QString, file);
    QFETCH(QString, failure);
    TestCatalogue files;
    files.Create({{"1", "", "Старая запись", "", "", "", "", ""}});
    const QByteArray before = FileBytes(files.DatabasePath());
    QCOMPARE(FailureOf([&] { ImportMarc(files.DatabasePath(), {data(file)}); }), data(file) + ": " + failure);
    QCOMPARE(FileBytes(files.DatabasePath()), before);
}

// YAZ 5.34 reads past its buffers on records whose indicators or subfield codes do not fit their
// fields (AddressSanitizer and valgrind show it): such a record is refused before YAZ sees it.
void MarcImportTest::recordsYazWouldReadPastAreRefused_data()
{
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<QString>("charset");
    QTest::addColumn<QString>("failure");
    const QByteArray title = "10\x1F"
                             "aTitle";
    // Its second record's directory points past its end; its third has 5-byte subfield codes.
    QTest::newRow("found by fuzzing: leader 22, a field past the end")
        << readFile(data("yaz-overread-1.mrc")) << QString()
        << "record 2 (byte 1385): the record is damaged: field 740 (directory entry at byte 336) lies "
           "outside "
           "the record";
    QTest::newRow("found by fuzzing: identifier length 5, a broken 005")
        << readFile(data("yaz-overread-2.mrc")) << QString()
        << "record 1 (byte 0): the record is damaged: field 005 lacks its indicators";
    QTest::newRow("subfield shorter than a 2-byte code")
        << iso2709({{"245", title + "\x1F"
                                    "b"}},
                   "23")
        << QString()
        << "record 1 (byte 0): the record is damaged: a subfield of field 245 is shorter than its code";
    QTest::newRow("nine indicators in a one-byte field")
        << iso2709({{"245", "1"}}, "92") << QString()
        << "record 1 (byte 0): the record is damaged: field 245 lacks its indicators";
    QTest::newRow("MARC-8 combining mark as a code, leader 22")
        << iso2709({{"245", title + "\x1F\xE1"}}) << QStringLiteral("marc8")
        << "record 1 (byte 0): the record is damaged: a subfield code of field 245 is not a Latin letter, "
           "digit or sign";
    QTest::newRow("ISO 5426 diacritic as a code")
        << iso2709({{"245", title + "\x1F\xC1"
                                    "x"}})
        << QStringLiteral("iso5426")
        << "record 1 (byte 0): the record is damaged: a subfield code of field 245 is not a Latin letter, "
           "digit or sign";
    QTest::newRow("field past the end of the record")
        << iso2709({{"245", title}}).replace(27, 4, "0900") << QString()
        << "record 1 (byte 0): the record is damaged: field 245 (directory entry at byte 24) lies outside "
           "the record";
}

// A Cyrillic letter typed for a subfield code is no danger in a subfield long enough: such a
// record of a Russian library is read as before, its other fields mapped.
void MarcImportTest::cyrillicSubfieldCodeIsRead()
{
    TestCatalogue files;
    files.Create();
    const QString path = files.Directory() + QStringLiteral("/cp1251.mrc");
    writeFile(path, iso2709({{"245", "10\x1F"
                                     "aTitle\x1F\xE0 \xCF\xF3\xF8\xEA\xE8\xED"}}));
    MarcImportOptions options;
    options.read.charset = QStringLiteral("cp1251");
    QCOMPARE(ImportMarc(files.DatabasePath(), {path}, options).imported, 1);
    QCOMPARE(files.Rows()[0][3], "Title");
}

void MarcImportTest::recordsYazWouldReadPastAreRefused()
{
    QFETCH(QByteArray, bytes);
    QFETCH(QString, charset);
    QFETCH(QString, failure);
    TestCatalogue files;
    files.Create();
    const QString path = files.Directory() + QStringLiteral("/hostile.mrc");
    writeFile(path, bytes);
    MarcImportOptions options;
    options.read.charset = charset;
    QCOMPARE(FailureOf([&] { ImportMarc(files.DatabasePath(), {path}, options); }), path + ": " + failure);
    QVERIFY(files.Rows().empty());
}

void MarcImportTest::skipBadRecordsListsEachOne()
{
    TestCatalogue files;
    files.Create();
    MarcImportOptions options;
    options.skipBadRecords = true;
    const MarcImportResult result =
        ImportMarc(files.DatabasePath(), {data("pymarc_bad_records.mrc")}, options);
    // The last record is the first again (no ISBN, no 001): the same book is added once.
    QCOMPARE(result.imported, 1);
    QCOMPARE(result.duplicates, 1);
    QCOMPARE(result.notes.size(), size_t(1));
    QVERIFY(result.notes[0].where.endsWith("record 8 (byte 790)"));
    QCOMPARE(result.notes[0].reason,
             "the book \"The pragmatic programmer\" is already in the catalogue; record left out");
    QStringList places;
    for (const SkippedRow &skipped : result.skipped)
        places.append(skipped.where.section(u' ', 1));
    QCOMPARE(places, (QStringList{"record 2 (byte 127)", "record 3 (byte 254)", "record 4 (byte 381)",
                                  "record 5 (byte 509)", "record 6 (byte 637)", "record 7 (byte 764)"}));
    QCOMPARE(result.skipped.back().reason, "the record has no fields");
    QCOMPARE(files.Rows().size(), size_t(1));
    // "The pragmatic programmer : from journeyman to master" is longer than the column.
    QCOMPARE(files.Rows()[0][3], "The pragmatic programmer");
}

void MarcImportTest::laterFileFailingStoresNothingOfTheFirst()
{
    TestCatalogue files;
    files.Create();
    const QString failure = FailureOf([&] {
        ImportMarc(files.DatabasePath(), {data("pymarc_1251.dat"), data("mrrc_e005_truncated_record.bin")});
    });
    QVERIFY2(failure.startsWith(data("mrrc_e005_truncated_record.bin") + ": record 1 (byte 0)"),
             qPrintable(failure));
    QVERIFY(files.Rows().empty());
    QCOMPARE(FailureOf([&] {
                 ImportMarc(files.DatabasePath(), {data("pymarc_1251.dat"), data("missing.mrc")});
             }),
             data("missing.mrc") + " does not exist");
    QVERIFY(files.Rows().empty());
}

// ISBN-10 and ISBN-13, with or without hyphens, name the same book.
void MarcImportTest::duplicatesAreLeftOutUnlessAllowed()
{
    TestCatalogue files;
    files.Create({{"", "", "", "Уже есть", "", "", "", "978-5-93093-342-0"}});
    const MarcImportResult result = ImportMarc(files.DatabasePath(), {data("pymarc_1251.dat")});
    QCOMPARE(result.imported, 5);
    QCOMPARE(result.duplicates, 1);
    QCOMPARE(result.notes.size() > 0, true);
    bool noted = false;
    for (const SkippedRow &note : result.notes)
        noted = noted || (note.where.endsWith("record 1 (byte 0)") &&
                          note.reason == "ISBN 5930933421 is already in the catalogue; record left out");
    QVERIFY(noted);

    // The same file again: every record is in the catalogue now.
    QCOMPARE(ImportMarc(files.DatabasePath(), {data("pymarc_1251.dat")}).duplicates, 6);
    MarcImportOptions allow;
    allow.intake.allowDuplicates = true;
    QCOMPARE(ImportMarc(files.DatabasePath(), {data("pymarc_1251.dat")}, allow).imported, 6);
    QCOMPARE(files.Rows().size(), size_t(12));
}

void MarcImportTest::longValuesAreCutOrRefused()
{
    TestCatalogue files;
    files.Create();
    const MarcImportResult cut = ImportMarc(files.DatabasePath(), {data("marcrecord_rusmarc_1.iso")});
    QCOMPARE(cut.imported, 1);
    QStringList reasons;
    for (const SkippedRow &note : cut.notes)
        reasons.append(note.reason);
    QCOMPARE(
        reasons,
        (QStringList{"Название \"Медико-социальные проблемы репродуктивного потенциала молодежи\" cut to "
                     "\"Медико-социальные проблемы репродуктивного\"",
                     "Объем \"111 с. : ил.\" cut to \"111 с.\"",
                     "ISBN 0-АГ-И is not a 10- or 13-digit ISBN; stored as given"}));
    // The whole values stay in the fuller record, with where the record came from.
    QCOMPARE(files.DetailsRows({"АвторЦеликом", "НазваниеЦеликом", "ОбъемЦеликом", "Источник"}).back(),
             (QStringList{QString::number(files.Rows().size()), "<null>",
                          "Медико-социальные проблемы репродуктивного потенциала молодежи", "111 с. : ил.",
                          "marcrecord_rusmarc_1.iso"}));

    TestCatalogue strictFiles;
    strictFiles.Create();
    MarcImportOptions strict;
    strict.intake.strict = true;
    QCOMPARE(FailureOf(
                 [&] { ImportMarc(strictFiles.DatabasePath(), {data("marcrecord_rusmarc_1.iso")}, strict); }),
             data("marcrecord_rusmarc_1.iso") +
                 ": record 1 (byte 0): the value of Название is longer than 50 characters");
    QVERIFY(strictFiles.Rows().empty());
    strict.skipBadRecords = true;
    const MarcImportResult skipped = ImportMarc(strictFiles.DatabasePath(), {data("marcjs_bib.mrc")}, strict);
    QCOMPARE(skipped.imported + int(skipped.skipped.size()), 6);
    QVERIFY(!skipped.skipped.empty());
}

void MarcImportTest::givenCharsetAndFormatWin()
{
    TestCatalogue files;
    files.Create();
    MarcImportOptions options;
    options.read.charset = QStringLiteral("cp1251");
    ImportMarc(files.DatabasePath(), {data("pymarc_1251.dat")}, options);
    QCOMPARE(files.Rows()[0][2], "Ильина Т. Н.");

    // Windows-1251 read as UTF-8: the letters are lost, and the import says so.
    options.read.charset = QStringLiteral("utf-8");
    const MarcImportResult wrong =
        ImportMarc(files.DatabasePath(), {data("marcrecord_rusmarc_1.iso")}, options);
    QCOMPARE(wrong.notes.front().reason, "bytes that are not UTF-8 text were replaced");

    options.read.charset = QStringLiteral("no-such-set");
    QCOMPARE(FailureOf([&] { ImportMarc(files.DatabasePath(), {data("pymarc_1251.dat")}, options); }),
             "unknown encoding \"no-such-set\"");

    // A RUSMARC record read as MARC 21 finds none of its fields where MARC 21 has them.
    TestCatalogue forced;
    forced.Create();
    MarcImportOptions marc21;
    marc21.read.flavour = MarcFlavour::Marc21;
    ImportMarc(forced.DatabasePath(), {data("marcrecord_marcxml_1.xml")}, marc21);
    QCOMPARE(forced.Rows()[0][3], kNull);
    QCOMPARE(forced.Rows()[0][7], kNull);

    // The RUSMARC XML dialect of an OPAC export is not MARCXML.
    QCOMPARE(FailureOf([&] { ImportMarc(files.DatabasePath(), {data("pymarc-eugeneai_rusmarc.xml")}); }),
             data("pymarc-eugeneai_rusmarc.xml") +
                 ": no MARCXML records: the root element is <RECORDS>, not <collection> or <record>");
}

void MarcImportTest::progressReachesTheEnd()
{
    TestCatalogue files;
    files.Create();
    const QString broken = files.Directory() + "/two.xml";
    writeFile(broken, readFile(data("pymarc_batch.xml")));
    MarcImportOptions options;
    qint64 last = -1, total = 0;
    options.progress = [&](qint64 done, qint64 of) {
        QVERIFY(done >= last);
        last = done;
        total = of;
    };
    ImportMarc(files.DatabasePath(), {data("pymarc_1251.dat"), broken}, options);
    QCOMPARE(last, total);
    QCOMPARE(total, QFileInfo(data("pymarc_1251.dat")).size() + QFileInfo(broken).size());
}

void MarcImportTest::brokenAndHostileXml_data()
{
    QTest::addColumn<QByteArray>("xml");
    QTest::addColumn<QString>("failure");
    const QByteArray record =
        "<record><leader>00000nam  22000000  4500</leader><datafield tag=\"245\" ind1=\"1\" "
        "ind2=\"0\"><subfield code=\"a\">Title</subfield></datafield></record>";
    QTest::newRow("cut short after a record") << "<collection>\n" + record + "\n<record><leader>00000nam"
                                              << "record 2 (line 3): the XML is not well-formed: ";
    QTest::newRow("a record without a leader")
        << "<collection>" + record + "<record><foo/></record></collection>"
        << "record 2 (line 1): the MARCXML record cannot be read (no leader or "
           "a broken field)";
    // MARCXML needs no document type; with one, libxml2 would expand entities (1.8 GB for a file
    // of 110 KB) and add declared default attributes past the attribute limit (hours for 1 MB).
    const QString doctype = QStringLiteral(
        "the file declares a document type (<!DOCTYPE>, line 2), which MARCXML never needs; it is not read");
    QTest::newRow("external entity")
        << QByteArray("<?xml version=\"1.0\"?>\n<!DOCTYPE c [<!ENTITY e SYSTEM \"file:///etc/passwd\">]>\n"
                      "<collection>" +
                      QByteArray(record).replace("Title", "&e;") + "</collection>")
        << doctype;
    QTest::newRow("entity repeated in a subfield")
        << "<?xml version=\"1.0\"?>\n<!DOCTYPE c [<!ENTITY e \"" + QByteArray(1000, 'x') +
               "\">]>\n<collection>" + QByteArray(record).replace("Title", QByteArray("&e;").repeated(1000)) +
               "</collection>"
        << doctype;
    QTest::newRow("declared default attributes")
        << "<?xml version=\"1.0\"?>\n<!DOCTYPE collection [<!ATTLIST record " +
               [] {
                   QByteArray list;
                   for (int i = 0; i < 1000; ++i)
                       list += " d" + QByteArray::number(i) + " CDATA \"v\"";
                   return list;
               }() +
               ">]>\n<collection>" + record + "</collection>"
        << doctype;
    QTest::newRow("document type without declarations")
        << "<?xml version=\"1.0\"?>\n<!DOCTYPE collection>\n<collection>" + record + "</collection>"
        << doctype;
    QTest::newRow("200 000 attributes on one element")
        << manyAttributes(200000)
        << "an element has more than 256 attributes (line 1); no MARCXML record has so many";
    QTest::newRow("as many as a record may have")
        << manyAttributes(256) << "record 1 (line 1): the record has no fields";
}

void MarcImportTest::brokenAndHostileXml()
{
    QFETCH(QByteArray, xml);
    QFETCH(QString, failure);
    TestCatalogue files;
    files.Create();
    const QString path = files.Directory() + "/records.xml";
    writeFile(path, xml);
    // libxml2's own words follow the place.
    const QString message = FailureOf([&] { ImportMarc(files.DatabasePath(), {path}); });
    QVERIFY2(message.startsWith(path + ": " + failure), qPrintable(message));
    QVERIFY(files.Rows().empty());
}

void MarcImportTest::onlyRegularFilesAreRead_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("kind");
    QTest::newRow("named pipe") << "pipe.mrc"
                                << "a named pipe";
    QTest::newRow("endless device") << "/dev/zero"
                                    << "a device";
    QTest::newRow("folder") << "folder.mrc"
                            << "a folder";
}

// A pipe would wait for a writer for ever and /dev/zero never ends: both are refused before any
// record of the other files is read.
void MarcImportTest::onlyRegularFilesAreRead()
{
    QFETCH(QString, name);
    QFETCH(QString, kind);
    TestCatalogue files;
    files.Create();
    const QString path = name.startsWith(u'/') ? name : files.Directory() + "/" + name;
    if (name == "pipe.mrc")
        QCOMPARE(::mkfifo(QFile::encodeName(path).constData(), 0600), 0);
    if (name == "folder.mrc")
        QVERIFY(QDir(files.Directory()).mkdir(name));
    QCOMPARE(FailureOf([&] {
                 ImportMarc(files.DatabasePath(), {data("pymarc_1251.dat"), path});
             }),
             path + " is not a regular file but " + kind + "; nothing was imported: give a file of records");
    QVERIFY(files.Rows().empty());
}

void MarcImportTest::xmlBeyondTwoGigabytesIsReadToItsEnd_data()
{
    QTest::addColumn<qint64>("hole");
    QTest::newRow("over 2 GiB") << (qint64(2) << 30);
    // Its size taken as 32 bits is the record alone.
    QTest::newRow("4 GiB and the record") << (qint64(4) << 30);
}

// The bytes after the record (a hole, so zeros) are not XML: the import must see them and
// refuse the file with libxml2's reason, not read its first bytes only and report success.
void MarcImportTest::xmlBeyondTwoGigabytesIsReadToItsEnd()
{
    QFETCH(qint64, hole);
    TestCatalogue files;
    files.Create();
    const QString path = files.Directory() + "/huge.xml";
    const qint64 size = writeSparseXml(path, hole);
    if (QFileInfo(path).size() != size)
        QSKIP("the temporary folder's file system has no sparse files");
    const QString failure = FailureOf([&] { ImportMarc(files.DatabasePath(), {path}); });
    QVERIFY2(failure.startsWith(path + ": ") &&
                 failure.contains("the XML is not well-formed: Extra content at the end of the document"),
             qPrintable(failure));
    QVERIFY(files.Rows().empty());
}

// YAZ ends a subfield at a NUL byte: the rest of the title would be lost without a word.
void MarcImportTest::nulInASubfieldIsNoted()
{
    TestCatalogue files;
    files.Create();
    const QString path = files.Directory() + "/nul.mrc";
    writeFile(path, iso2709({{"001", "1"},
                             {"245", QByteArray("10\x1F"
                                                "aTitle\0with NUL",
                                                18)}}));
    const MarcImportResult result = ImportMarc(files.DatabasePath(), {path});
    QCOMPARE(files.Rows().at(0).at(3), "Title with NUL");
    QCOMPARE(result.notes.size(), size_t(1));
    QCOMPARE(result.notes[0].where, path + ": record 1 (byte 0)");
    QCOMPARE(result.notes[0].reason, "a NUL byte in field 245 was read as a blank");
}

// The import hands the reader the file's mapping; a reader that copied it would hold the file
// twice in memory. Changing the bytes under the reader shows which ones it reads.
void MarcImportTest::recordsAreReadFromTheBytesGivenWithoutACopy()
{
    QByteArray storage = iso2709({{"245", "10\x1F"
                                          "aFirst"}}) +
                         iso2709({{"245", "10\x1F"
                                          "aOther"}});
    const QByteArray mapped = QByteArray::fromRawData(storage.constData(), storage.size());
    Iso2709Source source(mapped, {});
    MarcReadItem item;
    QVERIFY(source.Next(item));
    QCOMPARE(item.record.Value("245", u'a'), "First");
    storage.replace("Other", "Later");
    QVERIFY(source.Next(item));
    QCOMPARE(item.record.Value("245", u'a'), "Later");
    QVERIFY(!source.Next(item));
}

// The records a file holds are read straight from their bytes when they are in the plain form:
// each such record of the test files, and of an export of them, must come out as YAZ gives it.
void MarcImportTest::plainRecordsReadAsYazReadsThem()
{
    QList<QByteArray> files;
    for (const QString &name :
         QDir(QStringLiteral(TEST_DATA_DIR)).entryList({"*.iso", "*.mrc", "*.dat", "*.marc", "*.bin"}))
        files.append(readFile(data(name)));
    files.append(iso2709({{"001", "1"},
                          {"245", "10\x1F"
                                  "a\x1F"
                                  "bText"},
                          {"500", "  \x1F"
                                  "aНота"}}));
    const YazMarc marc = NewYazMarc();
    const Wrbuf buffer(wrbuf_alloc());
    int plain = 0;
    for (const QByteArray &file : files) {
        for (qsizetype offset = 0; offset + 5 <= file.size();) {
            const int length = file.mid(offset, 5).toInt();
            if (length < 24 || offset + length > file.size())
                break;
            const QByteArrayView bytes = QByteArrayView(file).sliced(offset, length);
            offset += length;
            MarcRecord direct;
            if (!ReadPlainIso2709(bytes, direct))
                continue;
            ++plain;
            yaz_marc_iconv(marc.get(), nullptr);
            YazRecord fromYaz;
            QVERIFY(yaz_marc_read_iso2709(marc.get(), bytes.data(), int(bytes.size())) > 0);
            QVERIFY(TakeYazRecord(marc.get(), buffer.get(), fromYaz));
            QCOMPARE(shown(direct), shown(fromYaz.record));
            QVERIFY2(fromYaz.remarks.isEmpty(), qPrintable(fromYaz.remarks.join(QStringLiteral("; "))));
        }
    }
    QVERIFY2(plain >= 30, qPrintable(QString::number(plain)));
}

// The MARCXML reader builds each record as the parser goes; YAZ, given the record's element,
// must find the same fields in every record of the test files.
void MarcImportTest::xmlRecordsReadAsYazReadsThem()
{
    const YazMarc marc = NewYazMarc();
    const Wrbuf buffer(wrbuf_alloc());
    int compared = 0;
    for (const char *name : {"marcrecord_marcxml_1.xml", "pymarc_batch.xml", "edeposit_aleph_unix.xml"}) {
        const QByteArray bytes = readFile(data(QString::fromLatin1(name)));
        std::vector<MarcRecord> ours;
        const std::unique_ptr<MarcSource> source = OpenMarcSource(bytes, {});
        for (MarcReadItem item; source->Next(item);)
            ours.push_back(item.record);
        std::vector<MarcRecord> yaz;
        xmlDocPtr document =
            xmlReadMemory(bytes.constData(), int(bytes.size()), nullptr, nullptr, XML_PARSE_NONET);
        QVERIFY(document);
        std::function<void(xmlNodePtr)> visit = [&](xmlNodePtr node) {
            for (; node; node = node->next) {
                if (node->type == XML_ELEMENT_NODE && xmlStrcmp(node->name, BAD_CAST "record") == 0) {
                    YazRecord record;
                    if (yaz_marc_read_xml(marc.get(), node) == 0 &&
                        TakeYazRecord(marc.get(), buffer.get(), record))
                        yaz.push_back(record.record);
                } else {
                    visit(node->children);
                }
            }
        };
        visit(xmlDocGetRootElement(document));
        xmlFreeDoc(document);
        QCOMPARE(ours.size(), yaz.size());
        for (size_t i = 0; i < ours.size(); ++i) {
            // YAZ mends blanks written as "-" in the leader's lengths; the leader is not compared.
            ours[i].leader = yaz[i].leader;
            QCOMPARE(shown(ours[i]), shown(yaz[i]));
            ++compared;
        }
    }
    QCOMPARE(compared, 15);
}

QTEST_APPLESS_MAIN(MarcImportTest)
#include "tst_marcimport.moc"

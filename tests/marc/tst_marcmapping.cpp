// The mapping of MARC fields to the catalogue's, on small records built for each rule: which
// field wins when several could, names as "Surname I. O.", ISBD punctuation, titles that grow
// while they fit, a volume of a set, and values cut at a word.

#include "catalogue/exchange/BookIntake.h"
#include "catalogue/marc/MarcMapping.h"

#include <QtTest>

namespace {

MarcField field(const QString &tag, const QString &indicators, const std::vector<MarcSubfield> &subfields)
{
    MarcField f;
    f.tag = tag;
    f.indicators = indicators;
    f.subfields = subfields;
    return f;
}

MarcRecord record(const std::vector<MarcField> &fields)
{
    MarcRecord r;
    r.leader = QStringLiteral("00000nam  2200000 i 450 ");
    r.fields = fields;
    return r;
}

// The same record saying in leader/18 that its subfields carry no ISBD punctuation.
MarcRecord unpunctuated(MarcRecord r, char form = 'n')
{
    r.leader[18] = QLatin1Char(form);
    return r;
}

enum { Udk, Bbk, Author, Title, Publisher, Year, Extent, Isbn };

} // namespace

Q_DECLARE_METATYPE(MarcRecord)
Q_DECLARE_METATYPE(MarcFlavour)
Q_DECLARE_METATYPE(FullerRecord)

class MarcMappingTest : public QObject {
    Q_OBJECT
private slots:
    void oneField_data();
    void oneField();
    void fullerRecord_data();
    void fullerRecord();
    void names_data();
    void names();
    void punctuation_data();
    void punctuation();
    void cutAtWord_data();
    void cutAtWord();
    void extentAsPages_data();
    void extentAsPages();
};

void MarcMappingTest::oneField_data()
{
    QTest::addColumn<MarcRecord>("record");
    QTest::addColumn<MarcFlavour>("flavour");
    QTest::addColumn<int>("column");
    QTest::addColumn<QString>("value");
    const MarcFlavour uni = MarcFlavour::Rusmarc;
    const MarcFlavour m21 = MarcFlavour::Marc21;

    QTest::newRow("BBK: the 686 whose $2 names BBK, not the first")
        << record({field("686", "  ", {{'a', "22.31"}, {'2', "udk"}}),
                   field("686", "  ", {{'a', "84(2)"}, {'2', "rubbkm"}})})
        << uni << int(Bbk) << "84(2)";
    QTest::newRow("BBK: the first 686 when none names BBK")
        << record({field("686", "  ", {{'a', "22.31"}, {'2', "local"}}), field("686", "  ", {{'a', "84"}})})
        << uni << int(Bbk) << "22.31";
    QTest::newRow("MARC 21 BBK only from an 084 naming BBK")
        << record({field("084", "  ", {{'a', "22.31"}, {'2', "local"}})}) << m21 << int(Bbk) << "";
    QTest::newRow("author: 700 before 701 and 200$f")
        << record({field("200", "1 ", {{'a', "T"}, {'f', "А. Пушкин"}}),
                   field("701", " 1", {{'a', "Гоголь"}, {'b', "Н. В."}}),
                   field("700", " 1", {{'a', "Пушкин"}, {'g', "Александр Сергеевич"}})})
        << uni << int(Author) << "Пушкин А. С.";
    // Only a person heads the record: a corporate body, a statement of responsibility or an
    // editorial board leave Автор empty (the work is entered under its title).
    QTest::newRow("author: a body in 710 is no author")
        << record({field("200", "1 ", {{'a', "T"}, {'f', "сост. И. Иванов"}}),
                   field("710", "02", {{'a', "Институт философии РАН."}})})
        << uni << int(Author) << "";
    QTest::newRow("author: 200$f alone is no author")
        << record({field("200", "1 ", {{'a', "T"}, {'f', "Редкол.: В. Н. Барсуков и др."}})}) << uni
        << int(Author) << "";
    QTest::newRow("author: 701 when there is no 700")
        << record({field("200", "1 ", {{'a', "T"}, {'f', "[С.К. Кудерский, В.Н. Иванов]"}}),
                   field("710", "02", {{'a', "Центр. гос. ист. арх. Респ. Башкортостан"}}),
                   field("701", " 1", {{'a', "Кудерский"}, {'b', "С.К."}})})
        << uni << int(Author) << "Кудерский С. К.";
    QTest::newRow("MARC 21 author: 110 is no author")
        << record({field("110", "2 ", {{'a', "Library of Congress."}}),
                   field("245", "10", {{'a', "T /"}, {'c', "by X."}})})
        << m21 << int(Author) << "";
    QTest::newRow("MARC 21 author: 245$c is no author")
        << record({field("245", "10", {{'a', "T /"}, {'c', "by Jane Roe."}})}) << m21 << int(Author) << "";
    QTest::newRow("title: 200$e while it fits")
        << record({field(
               "200", "1 ",
               {{'a', "Война и мир"}, {'e', "роман"}, {'e', "в четырёх томах с иллюстрациями автора"}})})
        << uni << int(Title) << "Война и мир : роман";
    QTest::newRow("title: a volume of a set with embedded fields")
        << record(
               {field("200", "1 ", {{'a', "Вып. 13"}}),
                field("461", " 0",
                      {{'1', "001RU\\NLR\\1"}, {'1', "2001 "}, {'a', "Задачи и этюды"}, {'v', "Вып. 13"}})})
        << uni << int(Title) << "Задачи и этюды. Вып. 13";
    QTest::newRow("title: a set named by 461$t")
        << record({field("200", "1 ", {{'a', "Алгебра"}}),
                   field("461", " 0", {{'t', "Курс математики"}, {'v', "Т. 2"}})})
        << uni << int(Title) << "Курс математики. Т. 2. Алгебра";
    QTest::newRow("MARC 21 title: $a, $n, $p and $b")
        << record({field("245", "10",
                         {{'a', "Physics."}, {'n', "Part 2,"}, {'p', "Optics :"}, {'b', "a course /"}})})
        << m21 << int(Title) << "Physics. Part 2, Optics : a course";
    QTest::newRow("publisher: 214 when there is no 210")
        << record({field("214", " 1", {{'a', "М."}, {'c', "Наука,"}, {'d', "[1999?]"}})}) << uni
        << int(Publisher) << "Наука";
    QTest::newRow("year: the four digits in 210$d")
        << record({field("210", "  ", {{'d', "[1999?]"}})}) << uni << int(Year) << "1999";
    QTest::newRow("MARC 21 publisher: 264 (publication) before 260")
        << record({field("260", "  ", {{'b', "Old House,"}}), field("264", " 4", {{'b', "Copyright holder"}}),
                   field("264", " 1", {{'b', "New House,"}, {'c', "c2015."}})})
        << m21 << int(Publisher) << "New House";
    QTest::newRow("MARC 21 year: 260$c when there is no 264")
        << record({field("260", "  ", {{'b', "X,"}, {'c', "c1987."}})}) << m21 << int(Year) << "1987";
    QTest::newRow("extent: as written, the abbreviation's stop kept")
        << record({field("215", "  ", {{'a', "352 с. :"}})}) << uni << int(Extent) << "352 с.";
    QTest::newRow("MARC 21 ISBN without its qualifier")
        << record({field("020", "  ", {{'a', "0201616220 (pbk.)"}})}) << m21 << int(Isbn) << "0201616220";
    QTest::newRow("no ISBD punctuation (UNIMARC n): an abbreviation's stop stays")
        << unpunctuated(record({field("200", "1 ", {{'a', "Т. 1 (гл."}, {'f', "Междунар. акад."}})})) << uni
        << int(Title) << "Т. 1 (гл.";
    QTest::newRow("no ISBD punctuation: a year that fits the column as written")
        << unpunctuated(record({field("210", "  ", {{'d', "c1999"}})})) << uni << int(Year) << "c1999";
    QTest::newRow("no ISBD punctuation: a longer date still gives its year")
        << unpunctuated(record({field("210", "  ", {{'d', "1927. Gr. in-fol."}})})) << uni << int(Year)
        << "1927";
    QTest::newRow("UDC") << record({field("675", "  ", {{'a', "821.161.1-31"}})}) << uni << int(Udk)
                         << "821.161.1-31";
}

void MarcMappingTest::oneField()
{
    QFETCH(MarcRecord, record);
    QFETCH(MarcFlavour, flavour);
    QFETCH(int, column);
    QFETCH(QString, value);
    QCOMPARE(MapRecord(record, flavour)[size_t(column)], value);
}

// The fuller record: every field it takes, whole where the title column takes part of it, the
// cataloguer's ISBD punctuation handled as for the eight columns.
void MarcMappingTest::fullerRecord_data()
{
    QTest::addColumn<MarcRecord>("record");
    QTest::addColumn<MarcFlavour>("flavour");
    QTest::addColumn<FullerRecord>("expected");
    const MarcFlavour uni = MarcFlavour::Unimarc, m21 = MarcFlavour::Marc21;
    QTest::newRow("RUSMARC with ISBD punctuation")
        << record({field("200", "1 ",
                         {{'a', "Евгений Онегин :"},
                          {'e', "роман в стихах :"},
                          {'e', "с иллюстрациями /"},
                          {'f', "А. С. Пушкин ;"},
                          {'g', "вступ. ст. Д. Д. Благого ;"},
                          {'g', "ил. М. В. Добужинского."}}),
                   field("205", "  ", {{'a', "2-е изд., испр."}}),
                   field("210", "  ", {{'a', "Москва ;"}, {'a', "Ленинград :"}, {'c', "Худож. лит.,"}}),
                   field("225", "1 ", {{'a', "Школьная библиотека ;"}, {'v', "вып. 12"}}),
                   field("461", " 0", {{'t', "Собрание сочинений"}}), field("908", "  ", {{'a', "П91"}})})
        << uni
        << FullerRecord{"роман в стихах : с иллюстрациями",
                        "А. С. Пушкин ; вступ. ст. Д. Д. Благого ; ил. М. В. Добужинского",
                        "2-е изд., испр.",
                        "Москва ; Ленинград",
                        "Школьная библиотека",
                        "вып. 12",
                        "П91"};
    QTest::newRow("a volume without 225: the set's title as the series")
        << record(
               {field("200", "1 ", {{'a', "Вып. 13"}}),
                field("461", " 0",
                      {{'1', "001RU\\NLR\\1"}, {'1', "2001 "}, {'a', "Задачи и этюды"}, {'v', "Вып. 13"}})})
        << uni << FullerRecord{"", "", "", "", "Задачи и этюды", "", ""};
    QTest::newRow("places from 214 when there is no 210")
        << record({field("214", " 1", {{'a', "М. :"}, {'c', "Наука"}})}) << uni
        << FullerRecord{"", "", "", "М.", "", "", ""};
    QTest::newRow("MARC 21: 245$b and $c, 250, every 264$a, 490")
        << record({field("100", "1 ", {{'a', "Roe, Jane."}}),
                   field("245", "10", {{'a', "Physics :"}, {'b', "a course /"}, {'c', "by Jane Roe."}}),
                   field("250", "  ", {{'a', "3rd ed."}}), field("260", "  ", {{'a', "Old Place :"}}),
                   field("264", " 1", {{'a', "London ;"}, {'a', "New York :"}, {'b', "Wiley,"}}),
                   field("490", "0 ", {{'a', "Lecture notes ;"}, {'v', "v. 7"}})})
        << m21 << FullerRecord{"a course",      "by Jane Roe", "3rd ed.", "London ; New York",
                               "Lecture notes", "v. 7",        ""};
    QTest::newRow("MARC 21: 260$a when there is no 264")
        << record({field("260", "  ", {{'a', "Paris :"}, {'b', "X,"}})}) << m21
        << FullerRecord{"", "", "", "Paris", "", "", ""};
    QTest::newRow("no ISBD punctuation: values as they stand")
        << unpunctuated(record(
               {field("200", "1 ", {{'a', "Т"}, {'e', "сб. ст. :"}}), field("210", "  ", {{'a', "Спб :"}})}))
        << uni << FullerRecord{"сб. ст. :", "", "", "Спб :", "", "", ""};
    QTest::newRow("the statement of a work under its title stays in the fuller record")
        << record({field("200", "1 ", {{'a', "Т /"}, {'f', "сост. А. Н. Иванов."}})}) << uni
        << FullerRecord{"", "сост. А. Н. Иванов", "", "", "", "", ""};
    QTest::newRow("a record without a heading keeps its statements when they are several")
        << record({field("200", "1 ",
                         {{'a', "Т /"}, {'f', "Ин-т философии ;"}, {'g', "отв. ред. А. А. Гусейнов"}})})
        << uni << FullerRecord{"", "Ин-т философии ; отв. ред. А. А. Гусейнов", "", "", "", "", ""};
    QTest::newRow("MARC 21: 245$c in the fuller record")
        << record({field("245", "00", {{'a', "T /"}, {'c', "Library of Congress."}})}) << m21
        << FullerRecord{"", "Library of Congress", "", "", "", "", ""};
    QTest::newRow("no ISBD punctuation (MARC 21 c): the statement as it stands")
        << unpunctuated(record({field("245", "00", {{'a', "T"}, {'c', "Междунар. акад."}})}), 'c') << m21
        << FullerRecord{"", "Междунар. акад.", "", "", "", "", ""};
    QTest::newRow("ISBD punctuation (MARC 21 i): the closing stop goes")
        << record({field("245", "00", {{'a', "T"}, {'c', "Междунар. акад."}})}) << m21
        << FullerRecord{"", "Междунар. акад", "", "", "", "", ""};
    QTest::newRow("the record's identifier and its source")
        << record({MarcField{"001", true, "", "RU\\NLR\\bibl\\1234", {}},
                   MarcField{"003", true, "", "RU-SpRNB", {}}, field("200", "1 ", {{'a', "Т"}})})
        << uni << [] {
               FullerRecord expected;
               expected.sourceId = "RU\\NLR\\bibl\\1234";
               expected.source = "RU-SpRNB";
               return expected;
           }();
    QTest::newRow("nothing of the fuller record")
        << record({field("200", "1 ", {{'a', "Т"}})}) << uni << FullerRecord{};
}

void MarcMappingTest::fullerRecord()
{
    QFETCH(MarcRecord, record);
    QFETCH(MarcFlavour, flavour);
    QFETCH(FullerRecord, expected);
    const FullerRecord mapped = MapFullerRecord(record, flavour);
    for (const FullerColumn &column : kFullerColumns)
        QCOMPARE(mapped.*column.member, expected.*column.member);
    QCOMPARE(mapped.IsEmpty(), expected.IsEmpty());
}

void MarcMappingTest::names_data()
{
    QTest::addColumn<QString>("surname");
    QTest::addColumn<QString>("forenames");
    QTest::addColumn<QString>("name");
    QTest::newRow("initials without blanks") << "Иванов"
                                             << "А.Г."
                                             << "Иванов А. Г.";
    QTest::newRow("full forenames") << "Пушкин"
                                    << "Александр Сергеевич"
                                    << "Пушкин А. С.";
    QTest::newRow("hyphenated forename") << "Сартр"
                                         << "Жан-Поль"
                                         << "Сартр Ж.-П.";
    QTest::newRow("a two-letter initial") << "Оруэлл"
                                          << "Дж."
                                          << "Оруэлл Дж.";
    QTest::newRow("UNIMARC $b with a leading comma") << "Manzoni"
                                                     << ", Alessandro"
                                                     << "Manzoni A.";
    QTest::newRow("surname with a comma, no forenames") << "Гомер,"
                                                        << ""
                                                        << "Гомер";
}

void MarcMappingTest::names()
{
    QFETCH(QString, surname);
    QFETCH(QString, forenames);
    QFETCH(QString, name);
    QCOMPARE(PersonName(surname, forenames), name);
}

void MarcMappingTest::punctuation_data()
{
    QTest::addColumn<QString>("value");
    QTest::addColumn<QString>("clean");
    for (const char *mark : {" :", " /", " ;", " =", ",", "."})
        QTest::addRow("\"%s\"", mark) << QStringLiteral("Война и мир") + mark << "Война и мир";
    QTest::newRow("two marks") << "Война и мир. /"
                               << "Война и мир";
    QTest::newRow("an initial keeps its stop") << "Le Clert L."
                                               << "Le Clert L.";
    QTest::newRow("so does a two-letter one") << "Оруэлл Дж."
                                              << "Оруэлл Дж.";
    QTest::newRow("a short last word does not") << "Война и мир."
                                                << "Война и мир";
    QTest::newRow("a colon inside stays") << "Физика: курс"
                                          << "Физика: курс";
}

void MarcMappingTest::punctuation()
{
    QFETCH(QString, value);
    QFETCH(QString, clean);
    QCOMPARE(WithoutIsbdPunctuation(value), clean);
}

void MarcMappingTest::cutAtWord_data()
{
    QTest::addColumn<QString>("value");
    QTest::addColumn<int>("size");
    QTest::addColumn<QString>("cut");
    QTest::newRow("fits") << "Война и мир" << 11 << "Война и мир";
    QTest::newRow("before the word that does not fit") << "Война и мир" << 9 << "Война и";
    QTest::newRow("at a blank") << "Война и мир" << 7 << "Война и";
    QTest::newRow("separator before the cut goes") << "111 с. : ил." << 8 << "111 с.";
    QTest::newRow("one long word is cut inside") << "Электромеханическое" << 6 << "Электр";
    QTest::newRow("characters beyond the BMP count once")
        << "\U0001F4DA\U0001F4DA x" << 3 << "\U0001F4DA\U0001F4DA";
    // No cut value leaves a bracket open.
    QTest::newRow("an opened bracket goes with its words")
        << "Harry Potter and the Sorcerer's Stone (Harry Potter, #1)" << 50
        << "Harry Potter and the Sorcerer's Stone";
    QTest::newRow("a closed bracket stays")
        << "Стихи (избранное) и поэмы в двух томах" << 21 << "Стихи (избранное) и";
    QTest::newRow("a bracket that opens the value loses only itself")
        << "[С.К. Кудерский, В.Н. Иванов]" << 20 << "С.К. Кудерский";
}

void MarcMappingTest::cutAtWord()
{
    QFETCH(QString, value);
    QFETCH(int, size);
    QFETCH(QString, cut);
    QCOMPARE(CutAtWord(value, size), cut);
}

void MarcMappingTest::extentAsPages_data()
{
    QTest::addColumn<QString>("extent");
    QTest::addColumn<QString>("stored");
    QTest::newRow("fits as written") << "352 с."
                                     << "352 с.";
    QTest::newRow("front matter and unnumbered pages") << "X, 499, [1] с."
                                                       << "499 с.";
    QTest::newRow("with illustrations") << "111 с. : ил."
                                        << "111 с.";
    QTest::newRow("plates after the pages") << "XVIII-279 p., pl., fac-sim."
                                            << "279 p.";
    QTest::newRow("no pages: cut at a word") << "2 т. в 3 кн."
                                             << "2 т. в";
    QTest::newRow("pages too many for the column") << "1234567 с."
                                                   << "123456";
}

void MarcMappingTest::extentAsPages()
{
    QFETCH(QString, extent);
    QFETCH(QString, stored);
    QCOMPARE(CutToColumn(extent, int(Extent)), stored);
}

QTEST_APPLESS_MAIN(MarcMappingTest)
#include "tst_marcmapping.moc"

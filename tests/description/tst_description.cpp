// The bibliographic description over records as the catalogue holds them: national-library
// RUSMARC records of tests/marc/data (the values import-marc stores in Main, the rest in the
// fuller record), and records made to show one rule each. Every expected text was typed by hand
// from the rules of ГОСТ Р 7.0.100-2018 / ГОСТ 7.1-2003 and ГОСТ 7.80-2000.

#include "catalogue/description/BibliographicDescription.h"

#include <QtTest>

namespace {

struct Case {
    const char *name;
    // Main: УДК, ББК, Автор, Название, Издательство, Год, Объем, ISBN
    std::array<const char *, 8> main;
    // Details: other title, responsibility, edition, places, series, series number
    std::array<const char *, 6> fuller;
    const char *expected;
};

const Case kCases[] = {
    {"one author, all areas",
     {"821.161.1", "84(2Рос=Рус)1", "Пушкин А. С.", "Евгений Онегин", "Художественная литература", "1978",
      "352 с.", "5-280-00001-9"},
     {"роман в стихах", "", "", "Москва", "", ""},
     "Пушкин, А. С. Евгений Онегин : роман в стихах / А. С. Пушкин. – Москва : Художественная литература, "
     "1978. – 352 с. – ISBN 5-280-00001-9."},
    // marcrecord_rusmarc_1.iso: 200$f "А.Г. Иванов" and $g, 210 Тверь : Триада, 2004; the title
    // is held cut at a word to Название's 50 characters; 010$a is an inventory code, no ISBN.
    {"RUSMARC Tver record, second group, long title cut",
     {"", "51.1(2)09", "Иванов А. Г.", "Медико-социальные проблемы репродуктивного", "Триада", "2004",
      "111 с.", ""},
     {"", "А.Г. Иванов ; М-во здравоохранения и соц. развития РФ, Твер. гос. мед. акад.", "", "Тверь", "",
      ""},
     "Иванов, А. Г. Медико-социальные проблемы репродуктивного / А. Г. Иванов ; М-во здравоохранения и соц. "
     "развития РФ, Твер. гос. мед. акад. – Тверь : Триада, 2004. – 111 с."},
    // marcrecord_rusmarc_2.iso: a volume; 461 gives the set "Электрические машины", $v "Т. 1",
    // its 700 the author and its 210 the place and publisher.
    {"RUSMARC volume of a set",
     {"", "", "Иванов-Смоленский А. В.", "Электромеханическое преобразование энергии в",
      "издательский дом МЭИ", "2006", "651 с.", "5-903072-52-6"},
     {"", "", "", "Москва", "Электрические машины", "Т. 1"},
     "Иванов-Смоленский, А. В. Электромеханическое преобразование энергии в / А. В. Иванов-Смоленский. – "
     "Москва : издательский дом МЭИ, 2006. – 651 с. – (Электрические машины ; Т. 1). – ISBN 5-903072-52-6."},
    // marcrecord_marcxml_1.xml TEST\0000029968: 200$e "[рассказы]", $f "Ольга Славникова", $g.
    {"RUSMARC statement in the book's own words",
     {"", "84(2=Рус)6", "Славникова О. А.", "Любовь в седьмом вагоне", "АСТ", "2008", "284 с.",
      "978-5-17-054537-7"},
     {"[рассказы]", "Ольга Славникова ; [предисл. авт.]", "", "Москва", "", ""},
     "Славникова, О. А. Любовь в седьмом вагоне : [рассказы] / Ольга Славникова ; [предисл. авт.]. – Москва "
     ": "
     "АСТ, 2008. – 284 с. – ISBN 978-5-17-054537-7."},
    // TEST\0000030011: "[В.С. Мхитарян и др.]" (four and more), 205 and 225 present.
    {"RUSMARC four and more authors already abridged, edition, series",
     {"", "60.60я7", "Мхитарян В. С.", "Статистика", "Академия", "2006", "271 с.", "5-7695-3271-8"},
     {"учебник : для студентов образовательных учреждений среднего профессионального образования",
      "[В. С. Мхитарян и др.] ; под ред. В. С. Мхитаряна", "5-е изд., стер.", "Москва",
      "Среднее профессиональное образование", ""},
     "Статистика : учебник : для студентов образовательных учреждений среднего профессионального образования "
     "/ "
     "[В. С. Мхитарян и др.] ; под ред. В. С. Мхитаряна. – 5-е изд., стер. – Москва : Академия, 2006. – 271 "
     "с. – "
     "(Среднее профессиональное образование). – ISBN 5-7695-3271-8."},
    // TEST\0000029127: editors only (702), two places.
    {"RUSMARC no author, two places",
     {"", "26.821.2", "", "Тепловодообмен в мерзлотных ландшафтах Восточной", "Триада", "2007", "575 с.",
      "978-5-89658-033-1"},
     {"", "отв. ред. А. Г. Георгиади, А. Н. Золотокрылин ; Рос. акад. наук, Ин-т географии", "", "М. ; Тверь",
      "", ""},
     "Тепловодообмен в мерзлотных ландшафтах Восточной / отв. ред. А. Г. Георгиади, А. Н. Золотокрылин ; "
     "Рос. "
     "акад. наук, Ин-т географии. – М. ; Тверь : Триада, 2007. – 575 с. – ISBN 978-5-89658-033-1."},
    // RU\TOUNB\BIBL\111661: a volume whose own 210 holds the year only.
    {"RUSMARC volume, no place and no publisher",
     {"", "", "", "Бежецкий уезд", "", "2011", "", ""},
     {"", "[предисл.: И. Петрункевич, Б. Недзялковский]", "", "",
      "Сборник статистических сведений по Тверской губернии", "Т. 6, вып. 1"},
     "Бежецкий уезд / [предисл.: И. Петрункевич, Б. Недзялковский]. – [Б. м. : б. и.], 2011. – (Сборник "
     "статистических сведений по Тверской губернии ; Т. 6, вып. 1)."},
    {"no publisher, bare page count",
     {"", "", "Лермонтов М. Ю.", "Герой нашего времени", "", "2014", "224", ""},
     {"", "", "", "Санкт-Петербург", "", ""},
     "Лермонтов, М. Ю. Герой нашего времени / М. Ю. Лермонтов. – Санкт-Петербург : [б. и.], 2014. – 224 с."},
    {"no place",
     {"", "", "Гоголь Н. В.", "Мёртвые души", "Азбука", "2019", "", "978-5-389-04934-6"},
     {"", "", "", "", "", ""},
     "Гоголь, Н. В. Мёртвые души / Н. В. Гоголь. – [Б. м.] : Азбука, 2019. – ISBN 978-5-389-04934-6."},
    {"no year",
     {"", "", "Чехов А. П.", "Рассказы", "Эксмо", "", "320 с.", ""},
     {"", "", "", "Москва", "", ""},
     "Чехов, А. П. Рассказы / А. П. Чехов. – Москва : Эксмо. – 320 с."},
    {"title only", {"", "", "", "Сборник задач", "", "", "", ""}, {"", "", "", "", "", ""}, "Сборник задач."},
    {"two authors",
     {"", "", "Хабаров А. В.", "Почвоведение", "Колос", "2001", "231 с.", ""},
     {"учебник", "А. В. Хабаров, А. А. Яскин", "", "Москва", "", ""},
     "Хабаров, А. В. Почвоведение : учебник / А. В. Хабаров, А. А. Яскин. – Москва : Колос, 2001. – 231 с."},
    {"three authors typed surname first",
     {"", "", "Бауэр С. М.", "Простейшие модели теории оболочек и пластин", "Изд-во СПбГУ", "2000", "89 с.",
      ""},
     {"", "Бауэр С. М., Зимин Б. А., Товстик П. Е.", "", "Санкт-Петербург", "", ""},
     "Бауэр, С. М. Простейшие модели теории оболочек и пластин / С. М. Бауэр, Б. А. Зимин, П. Е. Товстик. – "
     "Санкт-Петербург : Изд-во СПбГУ, 2000. – 89 с."},
    {"four authors",
     {"", "", "Иванов И. И.", "Основы геологии", "Недра", "1990", "300 с.", ""},
     {"", "И. И. Иванов, П. П. Петров, С. С. Сидоров, К. К. Кузнецов", "", "Москва", "", ""},
     "Основы геологии / И. И. Иванов [и др.]. – Москва : Недра, 1990. – 300 с."},
    {"five authors and an editor",
     {"", "", "Белов А. А.", "Химия", "Дрофа", "2005", "", ""},
     {"", "А.А. Белов, Б.Б. Волков, В.В. Гусев, Г.Г. Дронов, Д.Д. Ершов ; под ред. Е. Е. Жукова", "",
      "Москва", "", ""},
     "Химия / А. А. Белов [и др.] ; под ред. Е. Е. Жукова. – Москва : Дрофа, 2005."},
    {"corporate body in the author column",
     {"", "", "Тверская ОУНБ", "Тверской край", "Триада", "2010", "", ""},
     {"", "", "", "", "", ""},
     "Тверской край / Тверская ОУНБ. – [Б. м.] : Триада, 2010."},
    {"title typed into the author column",
     {"", "", "Война и мир", "", "", "", "", ""},
     {"", "", "", "", "", ""},
     "[Без заглавия] / Война и мир."},
    {"author with a comma and initials run together",
     {"", "", "Пушкин, А.С.", "Повести Белкина", "Детская литература", "1981", "", ""},
     {"", "", "", "Москва", "", ""},
     "Пушкин, А. С. Повести Белкина / А. С. Пушкин. – Москва : Детская литература, 1981."},
    {"punctuation typed at the ends is not doubled",
     {"", "", "Толстой Л. Н.", "Война и мир :", "Эксмо,", "2003", "1300 с.", "ISBN 5-699-01432-3"},
     {"", "", "", "Москва :", "", ""},
     "Толстой, Л. Н. Война и мир / Л. Н. Толстой. – Москва : Эксмо, 2003. – 1300 с. – ISBN 5-699-01432-3."},
    // The same record as import-marc stores it: the title column holds the other title
    // information while it fits, the fuller record all of it; the description gives it once.
    {"RUSMARC other title information in the title column too",
     {"", "60.60я7", "Мхитарян В. С.", "Статистика : учебник", "Академия", "2006", "271 с.", "5-7695-3271-8"},
     {"учебник : для студентов образовательных учреждений среднего профессионального образования",
      "[В. С. Мхитарян и др.] ; под ред. В. С. Мхитаряна", "5-е изд., стер.", "Москва",
      "Среднее профессиональное образование", ""},
     "Статистика : учебник : для студентов образовательных учреждений среднего профессионального образования "
     "/ [В. С. Мхитарян и др.] ; под ред. В. С. Мхитаряна. – 5-е изд., стер. – Москва : Академия, 2006. – "
     "271 "
     "с. – (Среднее профессиональное образование). – ISBN 5-7695-3271-8."},
    {"title column holding the whole other title information",
     {"", "", "Пушкин А. С.", "Евгений Онегин : роман в стихах", "", "", "", ""},
     {"роман в стихах", "", "", "Москва", "", ""},
     "Пушкин, А. С. Евгений Онегин : роман в стихах / А. С. Пушкин. – Москва : [б. и.]."},
    // A typed statement of other persons follows the author's, never replaces it.
    {"typed translator after the author",
     {"", "", "Абрамов Ф. А.", "Братья и сёстры", "АСТ", "2020", "", ""},
     {"", "пер. с англ. И. Иванова", "", "Москва", "", ""},
     "Абрамов, Ф. А. Братья и сёстры / Ф. А. Абрамов ; пер. с англ. И. Иванова. – Москва : АСТ, 2020."},
    {"statement typed with its slash",
     {"", "", "Абрамов Ф. А.", "Братья и сёстры", "АСТ", "2020", "", ""},
     {"", "/ пер. с англ. И. Иванова", "", "Москва", "", ""},
     "Абрамов, Ф. А. Братья и сёстры / Ф. А. Абрамов ; пер. с англ. И. Иванова. – Москва : АСТ, 2020."},
    {"author named in another case",
     {"", "", "Толстой Л. Н.", "Детство", "", "", "", ""},
     {"", "под ред. Л. Н. Толстого", "", "", "", ""},
     "Толстой, Л. Н. Детство / под ред. Л. Н. Толстого."},
    {"title's closing full stop not doubled",
     {"", "", "Чехов А. П.", "Рассказы.", "Эксмо", "2010", "", ""},
     {"", "", "", "Москва", "", ""},
     "Чехов, А. П. Рассказы / А. П. Чехов. – Москва : Эксмо, 2010."},
    {"abbreviation's full stop kept",
     {"", "", "Чехов А. П.", "Собрание сочинений в 5 т.", "Эксмо", "2010", "", ""},
     {"", "", "", "Москва", "", ""},
     "Чехов, А. П. Собрание сочинений в 5 т. / А. П. Чехов. – Москва : Эксмо, 2010."},
    // import-marc writes a volume of a set with the set's title and the volume in the title.
    {"volume titled by its set, no series repeated",
     {"", "", "", "Задачи и этюды. Вып. 13", "Наука", "1975", "120 с.", ""},
     {"", "", "", "Москва", "Задачи и этюды", "Вып. 13"},
     "Задачи и этюды. Вып. 13. – Москва : Наука, 1975. – 120 с."},
    {"Latin script, no place",
     {"", "", "Bentley J.", "Programming Pearls", "Addison-Wesley", "1986", "195 p.", ""},
     {"", "", "", "", "", ""},
     "Bentley, J. Programming Pearls / J. Bentley. – [S. l.] : Addison-Wesley, 1986. – 195 p."},
    {"Latin script, neither place nor publisher",
     {"", "", "", "Linux Journal", "", "1999", "", ""},
     {"", "", "", "", "", ""},
     "Linux Journal. – [S. l. : s. n.], 1999."},
};

BookFields fieldsOf(const Case &c, bool decomposed)
{
    BookFields fields;
    for (size_t i = 0; i < fields.size(); ++i) {
        const QString value = QString::fromUtf8(c.main[i]);
        fields[i] = decomposed ? value.normalized(QString::NormalizationForm_D) : value;
    }
    return fields;
}

FullerRecord fullerOf(const Case &c, bool decomposed)
{
    FullerRecord r;
    QString *targets[] = {&r.otherTitle, &r.responsibility, &r.edition,
                          &r.places,     &r.series,         &r.seriesNumber};
    for (size_t i = 0; i < c.fuller.size(); ++i) {
        const QString value = QString::fromUtf8(c.fuller[i]);
        *targets[i] = decomposed ? value.normalized(QString::NormalizationForm_D) : value;
    }
    return r;
}

} // namespace

class DescriptionTest : public QObject {
    Q_OBJECT
private slots:
    void describesRecords_data();
    void describesRecords();
    void decomposedTextGivesTheComposedDescription();
    void cardParagraphs();
    void sortHeading();
    void addedEntries_data();
    void addedEntries();
    void wholeValuesAreDescribed_data();
    void wholeValuesAreDescribed();
};

void DescriptionTest::describesRecords_data()
{
    QTest::addColumn<int>("index");
    for (int i = 0; i < int(std::size(kCases)); ++i)
        QTest::newRow(kCases[i].name) << i;
}

void DescriptionTest::describesRecords()
{
    QFETCH(int, index);
    const Case &c = kCases[index];
    QCOMPARE(DescribeBook(fieldsOf(c, false), fullerOf(c, false)).Text(), QString::fromUtf8(c.expected));
}

// Some programs export "ё" as е and a combining diaeresis: the description prints one letter.
void DescriptionTest::decomposedTextGivesTheComposedDescription()
{
    const Case c{"",
                 {"", "", "Алёшин Д. Ф.", "Ёлка", "", "2001", "", ""},
                 {"", "", "", "Орёл", "", ""},
                 "Алёшин, Д. Ф. Ёлка / Д. Ф. Алёшин. – Орёл : [б. и.], 2001."};
    QVERIFY(fieldsOf(c, true)[2] != fieldsOf(c, false)[2]);
    const QString text = DescribeBook(fieldsOf(c, true), fullerOf(c, true)).Text();
    QCOMPARE(text, QString::fromUtf8(c.expected));
    for (const Case &each : kCases) {
        const QString composed = DescribeBook(fieldsOf(each, false), fullerOf(each, false)).Text();
        QCOMPARE(DescribeBook(fieldsOf(each, true), fullerOf(each, true)).Text(), composed);
    }
}

void DescriptionTest::cardParagraphs()
{
    const BibliographicDescription onegin =
        DescribeBook(fieldsOf(kCases[0], false), fullerOf(kCases[0], false));
    QCOMPARE(onegin.heading, QStringLiteral("Пушкин, А. С."));
    QCOMPARE(onegin.CardParagraphs(),
             QStringList(
                 {QStringLiteral("Евгений Онегин : роман в стихах / А. С. Пушкин. – Москва : Художественная "
                                 "литература, 1978."),
                  QStringLiteral("352 с."), QStringLiteral("ISBN 5-280-00001-9.")}));
    const BibliographicDescription volume =
        DescribeBook(fieldsOf(kCases[6], false), fullerOf(kCases[6], false));
    QCOMPARE(volume.heading, QString());
    QCOMPARE(
        volume.CardParagraphs(),
        QStringList(
            {QStringLiteral("Бежецкий уезд / [предисл.: И. Петрункевич, Б. Недзялковский]. – [Б. м. : б. "
                            "и.], 2011."),
             QStringLiteral("(Сборник статистических сведений по Тверской губернии ; Т. 6, вып. 1).")}));
}

void DescriptionTest::sortHeading()
{
    const BibliographicDescription onegin =
        DescribeBook(fieldsOf(kCases[0], false), fullerOf(kCases[0], false));
    QCOMPARE(SortHeading(onegin, fieldsOf(kCases[0], false)), QStringLiteral("Пушкин, А. С."));
    const BibliographicDescription geology =
        DescribeBook(fieldsOf(kCases[13], false), fullerOf(kCases[13], false));
    QCOMPARE(SortHeading(geology, fieldsOf(kCases[13], false)), QStringLiteral("Основы геологии"));
}

// The headings of the added entries, in the nominative as a heading gives them.
void DescriptionTest::addedEntries_data()
{
    QTest::addColumn<QString>("author");
    QTest::addColumn<QString>("responsibility");
    QTest::addColumn<QStringList>("expected");
    QTest::newRow("co-author and editor") << "Хабаров А. В."
                                          << "А. В. Хабаров, А. А. Яскин ; под ред. Е. Е. Жукова"
                                          << QStringList{"Яскин, А. А.", "Жуков, Е. Е."};
    QTest::newRow("translator") << "Абрамов Ф. А."
                                << "пер. с англ. И. Иванова" << QStringList{"Иванов, И."};
    QTest::newRow("genitives") << ""
                               << "под ред. В. С. Мхитаряна ; коммент. Е. Е. Захаровой, В. А. Жданова"
                               << QStringList{"Мхитарян, В. С.", "Захарова, Е. Е.", "Жданов, В. А."};
    QTest::newRow("nominative after отв. ред.") << ""
                                                << "отв. ред. А. Г. Георгиади, А. Н. Золотокрылин"
                                                << QStringList{"Георгиади, А. Г.", "Золотокрылин, А. Н."};
    QTest::newRow("four and more: the first")
        << "Иванов И. И."
        << "И. И. Иванов, П. П. Петров, С. С. Сидоров, К. К. Кузнецов" << QStringList{"Иванов, И. И."};
    QTest::newRow("the author alone") << "Пушкин А. С."
                                      << "" << QStringList{};
}

void DescriptionTest::addedEntries()
{
    QFETCH(QString, author);
    QFETCH(QString, responsibility);
    QFETCH(QStringList, expected);
    FullerRecord fuller;
    fuller.responsibility = responsibility;
    const BookFields fields{"", "", author, "Заглавие", "", "", "", ""};
    QCOMPARE(DescribeBook(fields, fuller).addedEntries, expected);
}

// A value cut to fit Main is described whole, unless the librarian has changed it since.
void DescriptionTest::wholeValuesAreDescribed_data()
{
    QTest::addColumn<QString>("publisher");
    QTest::addColumn<QString>("extent");
    QTest::addColumn<QString>("expected");
    QTest::newRow("cut at a word")
        << "Художественная"
        << "499 с."
        << "Пушкин, А. С. Стихи / А. С. Пушкин. – Москва : Художественная литература, "
           "1978. – X, 499, [1] с.";
    QTest::newRow("changed since")
        << "Худож. лит."
        << "500 с."
        << "Пушкин, А. С. Стихи / А. С. Пушкин. – Москва : Худож. лит., 1978. – 500 с.";
}

void DescriptionTest::wholeValuesAreDescribed()
{
    QFETCH(QString, publisher);
    QFETCH(QString, extent);
    QFETCH(QString, expected);
    const BookFields fields{"", "", "Пушкин А. С.", "Стихи", publisher, "1978", extent, ""};
    FullerRecord fuller;
    fuller.places = QStringLiteral("Москва");
    fuller.wholePublisher = QStringLiteral("Художественная литература");
    fuller.wholeExtent = QStringLiteral("X, 499, [1] с.");
    QVERIFY2(DescribeBook(fields, fuller).Text().startsWith(expected),
             qPrintable(DescribeBook(fields, fuller).Text()));
}

QTEST_APPLESS_MAIN(DescriptionTest)
#include "tst_description.moc"

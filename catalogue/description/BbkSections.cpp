/*
 * Turns a classification index into the short key a book is grouped by, and that key into a
 * section name. The two steps are separate calls: the first cuts the key out of the typed text,
 * the second looks it up in a constant table, falling back from a longer number to its first
 * digit. Neither reports an error; what cannot be resolved comes back as an empty string.
 */
#include "BbkSections.h"

#include "platform/data/snapshot/TextOrder.h"

#include <QRegularExpression>

namespace {

// Both point to zero-terminated UTF-16 literals, which live as long as the program; a QString is
// built from them only at look-up.
struct BbkSection {
    const char16_t *index;
    const char16_t *name;
};

// The main divisions (one digit) and classes (two digits) of the medium tables of ББК, and the
// letters of the tables for children's and school libraries, where fiction and the books for
// the youngest readers stand apart from the rest.
const BbkSection kSections[] = {
    {u"1", u"Общенаучное и междисциплинарное знание"},
    {u"2", u"Естественные науки"},
    {u"20", u"Естественные науки в целом"},
    {u"22", u"Физико-математические науки"},
    {u"24", u"Химические науки"},
    {u"26", u"Науки о Земле"},
    {u"28", u"Биологические науки"},
    {u"3", u"Техника. Технические науки"},
    {u"30", u"Техника и технические науки в целом"},
    {u"31", u"Энергетика"},
    {u"32", u"Радиоэлектроника"},
    {u"33", u"Горное дело"},
    {u"34", u"Технология металлов. Машиностроение. Приборостроение"},
    {u"35", u"Химическая технология. Химические производства"},
    {u"36", u"Пищевые производства"},
    {u"37", u"Технология легкой промышленности. Полиграфия. Фотокинотехника"},
    {u"38", u"Строительство"},
    {u"39", u"Транспорт"},
    {u"4", u"Сельское и лесное хозяйство. Сельскохозяйственные и лесохозяйственные науки"},
    {u"5", u"Здравоохранение. Медицинские науки"},
    {u"6", u"Общественные науки"},
    {u"60", u"Общественные науки в целом"},
    {u"63", u"История. Исторические науки"},
    {u"65", u"Экономика. Экономические науки"},
    {u"66", u"Политика. Политическая наука"},
    {u"67", u"Право. Юридические науки"},
    {u"68", u"Военное дело. Военная наука"},
    {u"7", u"Культура. Наука. Образование"},
    {u"71", u"Культура. Культурология"},
    {u"72", u"Наука. Науковедение"},
    {u"74", u"Образование. Педагогическая наука"},
    {u"75", u"Физическая культура и спорт"},
    {u"76", u"Средства массовой информации. Книжное дело"},
    {u"77", u"Культурно-досуговая деятельность"},
    {u"78", u"Библиотечное дело. Библиографоведение"},
    {u"8", u"Гуманитарные науки"},
    {u"80", u"Филологические науки в целом"},
    {u"81", u"Языкознание"},
    {u"82", u"Фольклор. Фольклористика"},
    {u"83", u"Литературоведение"},
    {u"84", u"Художественная литература"},
    {u"85", u"Искусство. Искусствознание"},
    {u"86", u"Религия. Мистика. Свободомыслие"},
    {u"87", u"Философия"},
    {u"88", u"Психология"},
    {u"9", u"Литература универсального содержания"},
    {u"91", u"Библиографические пособия"},
    {u"92", u"Справочные издания"},
    {u"94", u"Литература универсального содержания"},
    // The tables for children's and school libraries.
    {u"Д", u"Литература для дошкольников и учащихся 1–2 классов"},
    {u"Р", u"Художественная литература для детей"},
    {u"И", u"Зарубежная художественная литература для детей"},
    {u"Ш", u"Филологические науки. Художественная литература"},
};

// Compares the index whole and case-sensitively, so a letter must arrive in upper case, as
// BbkFirstLevel returns it. The indexes are distinct, so the order of the rows does not affect the
// result.
QString nameOf(const QString &index)
{
    for (const BbkSection &section : kSections)
        if (index == QString::fromUtf16(section.index))
            return QString::fromUtf16(section.name);
    return {};
}

} // namespace

QString BbkFirstLevel(const QString &bbk)
{
    // A run of digits is taken whole, while a letter counts only when a digit, blank, bracket,
    // full stop or the end follows. "Ш5(2)" thus gives "Ш", but a word such as "Детская" gives
    // nothing.
    static const QRegularExpression level(QStringLiteral("^\\s*(\\d+|\\p{Lu}(?=[\\d\\s(.]|$))"),
                                          QRegularExpression::UseUnicodePropertiesOption);
    // Upper-casing comes before the match because the pattern takes capitals only: "д7" gives "Д".
    // Without a match, captured(1) is empty.
    return level.match(TextOrder::Composed(bbk).toUpper()).captured(1);
}

QString BbkSectionName(const QString &firstLevel)
{
    if (const QString name = nameOf(firstLevel); !name.isEmpty())
        return name;
    // "51" has no row of its own, so it is looked up again as "5"; "84" was already found above.
    // The test for empty must come first, as front() needs a character. Letters have no such
    // fallback.
    if (!firstLevel.isEmpty() && firstLevel.front().isDigit())
        return nameOf(firstLevel.left(1));
    return {};
}

#include "PersonNames.h"

#include <QRegularExpression>

namespace {

// One initial: a capital and at most two small letters with a full stop ("А.", "Дж."), or two
// such joined by a hyphen ("Ж.-П."). Blanks between initials are optional, as they are often
// left out ("А.С.").
const QString kInitial = QStringLiteral("\\p{Lu}\\p{Ll}{0,2}\\.(?:-\\p{Lu}\\p{Ll}{0,2}\\.)?");
const QString kInitials = QStringLiteral("(%1(?:\\s*%1){0,2})").arg(kInitial);
// A surname: a capital, then letters, hyphens and apostrophes ("Иванов-Смоленский", "Д'Артаньян").
const QString kSurname = QStringLiteral("(\\p{Lu}[\\p{L}'’]*(?:-\\p{Lu}?[\\p{L}'’]+)*)");

QString spacedInitials(const QString &initials)
{
    static const QRegularExpression blanks(QStringLiteral("\\.\\s*(?=\\p{Lu})"));
    QString text = initials;
    return text.replace(blanks, QStringLiteral(". "));
}

// The words after which a statement gives a person in the genitive: "под ред.", "пер. с нем.",
// "предисл.", "коммент.", "вступ. ст.", "ил.", "примеч.", "послесл.".
bool takesGenitive(const QString &before)
{
    static const QRegularExpression words(
        QStringLiteral(
            "(?:^|\\s|\\[)(?:под\\s|пер\\.|предисл\\.|коммент\\.|вступ\\.|ил\\.|примеч\\.|послесл\\.)"),
        QRegularExpression::UseUnicodePropertiesOption | QRegularExpression::CaseInsensitiveOption);
    return words.match(before).hasMatch();
}

// The nominative of a Russian surname written in the genitive, by its regular endings.
QString nominative(const QString &surname)
{
    static const std::pair<const char16_t *, const char16_t *> kEndings[] = {
        {u"ского", u"ский"}, {u"цкого", u"цкий"}, {u"ской", u"ская"}, {u"цкой", u"цкая"}, {u"овой", u"ова"},
        {u"евой", u"ева"},   {u"ёвой", u"ёва"},   {u"иной", u"ина"},  {u"ыной", u"ына"},  {u"ого", u"ой"},
        {u"ова", u"ов"},     {u"ева", u"ев"},     {u"ёва", u"ёв"},    {u"ина", u"ин"},    {u"ына", u"ын"},
    };
    for (const auto &[genitive, base] : kEndings) {
        const QString ending = QString::fromUtf16(genitive);
        if (surname.size() > ending.size() + 1 && surname.endsWith(ending))
            return surname.chopped(ending.size()) + QString::fromUtf16(base);
    }
    // A consonant stem takes "а" in the genitive: Мхитаряна, Гусева is taken above.
    static const QRegularExpression consonantA(QStringLiteral("[бвгджзклмнпрстфхцчшщ]а$"));
    if (surname.size() > 3 && consonantA.match(surname).hasMatch())
        return surname.chopped(1);
    return surname;
}

} // namespace

std::optional<PersonName> ParsePersonName(const QString &text)
{
    static const QRegularExpression inverted(QStringLiteral("^%1,?\\s+%2$").arg(kSurname, kInitials),
                                             QRegularExpression::UseUnicodePropertiesOption);
    static const QRegularExpression direct(QStringLiteral("^%1\\s*%2$").arg(kInitials, kSurname),
                                           QRegularExpression::UseUnicodePropertiesOption);
    const QString name = text.simplified();
    if (const QRegularExpressionMatch m = inverted.match(name); m.hasMatch())
        return PersonName{m.captured(1), spacedInitials(m.captured(2))};
    if (const QRegularExpressionMatch m = direct.match(name); m.hasMatch())
        return PersonName{m.captured(2), spacedInitials(m.captured(1))};
    return std::nullopt;
}

QString HeadingForm(const PersonName &name)
{
    return name.surname + QStringLiteral(", ") + name.initials;
}

QString StatementForm(const PersonName &name)
{
    return name.initials + u' ' + name.surname;
}

std::vector<PersonName> PersonsNamedIn(const QString &statement)
{
    static const QRegularExpression direct(QStringLiteral("%1\\s*%2").arg(kInitials, kSurname),
                                           QRegularExpression::UseUnicodePropertiesOption);
    static const QRegularExpression inverted(QStringLiteral("^%1,?\\s+%2").arg(kSurname, kInitials),
                                             QRegularExpression::UseUnicodePropertiesOption);
    std::vector<PersonName> persons;
    for (const QString &group : statement.split(u';')) {
        const QRegularExpressionMatch first = direct.match(group);
        const bool genitive = first.hasMatch() && takesGenitive(group.left(first.capturedStart()));
        for (const QString &part : group.split(u',')) {
            const QString text = part.simplified();
            if (const QRegularExpressionMatch m = inverted.match(text); m.hasMatch()) {
                persons.push_back({m.captured(1), spacedInitials(m.captured(2))});
            } else if (const QRegularExpressionMatch d = direct.match(text); d.hasMatch()) {
                persons.push_back(
                    {genitive ? nominative(d.captured(2)) : d.captured(2), spacedInitials(d.captured(1))});
            }
        }
    }
    return persons;
}

/*
 * Turns a ББК index into a section by its first one or two digits and tallies copies per section.
 * A copy's sections are found first and then added to a line's counts, which can be summed with
 * other lines. Pedagogical copies are counted under two sections, so adding up all the entries
 * gives more than the number of copies.
 */
#include "ContentSections.h"

namespace {

// The leading digits of a ББК index ("84" of "84(2Рос=Рус)6", "2" of "2"), at most two.
QString leadingDigits(const QString &bbk)
{
    QString digits;
    for (const QChar c : bbk.trimmed()) {
        // Stops at the first character that is not a digit, so "63.3" gives "63", "7А" gives "7"
        // and "А5" gives nothing.
        if (!c.isDigit() || digits.size() == 2)
            break;
        digits += c;
    }
    return digits;
}

ContentSection sectionOfDigits(const QString &digits)
{
    if (digits.isEmpty())
        return ContentSection::Unclassified;
    // The two-digit exceptions have to come before the switch on the first digit: "85" would
    // otherwise fall under "8" and count as Social.
    if (digits == QLatin1String("84"))
        return ContentSection::Fiction;
    if (digits == QLatin1String("75") || digits == QLatin1String("85"))
        return ContentSection::ArtsAndSport;
    if (digits == QLatin1String("74"))
        return ContentSection::Pedagogical;
    switch (digits[0].unicode()) {
    case u'1':
    case u'6':
    case u'7':
    case u'8':
        return ContentSection::Social;
    case u'2':
        return ContentSection::Natural;
    case u'3':
    case u'4':
    case u'5':
        return ContentSection::Applied;
    case u'9':
        return ContentSection::Universal;
    // An index starting with 0 ends here.
    default:
        return ContentSection::Unclassified;
    }
}

} // namespace

SectionsOfCopy ContentSectionsOf(const QString &bbk, bool textbook)
{
    // The textbook flag wins over the index: a textbook with index 74 counts only in Textbooks,
    // not in Pedagogical or Social.
    if (textbook)
        return {ContentSection::Textbooks};
    const ContentSection section = sectionOfDigits(leadingDigits(bbk));
    return {section, section == ContentSection::Pedagogical};
}

QString ContentSectionName(ContentSection section)
{
    switch (section) {
    case ContentSection::Natural:
        return QStringLiteral("Естественные науки");
    case ContentSection::Applied:
        return QStringLiteral("Прикладные науки");
    case ContentSection::Social:
        return QStringLiteral("Общественные и гуманитарные науки");
    case ContentSection::Pedagogical:
        return QStringLiteral("из них педагогические");
    case ContentSection::ArtsAndSport:
        return QStringLiteral("Искусство и спорт");
    case ContentSection::Fiction:
        return QStringLiteral("Художественная литература");
    case ContentSection::Universal:
        return QStringLiteral("Литература универсального содержания");
    case ContentSection::Unclassified:
        return QStringLiteral("Без индекса ББК");
    case ContentSection::Textbooks:
        return QStringLiteral("Учебники");
    }
    return {};
}

void ContentCounts::Add(const SectionsOfCopy &sections, qint64 times)
{
    // The enumerator is the array index, so a new section also needs `kContentSectionCount`
    // raised. Five copies with index "74.2" add 5 to Pedagogical and 5 to Social.
    copies[size_t(sections.section)] += times;
    if (sections.alsoSocial)
        copies[size_t(ContentSection::Social)] += times;
}

ContentCounts &ContentCounts::operator+=(const ContentCounts &other)
{
    for (size_t s = 0; s < copies.size(); ++s)
        copies[s] += other.copies[s];
    return *this;
}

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

#include "AuthorMark.h"

#include "platform/failure/Exception.h"

#include <QRegularExpression>

namespace {

// Particles that stand before a surname and are not read into the mark: Western nobiliary
// particles and articles, and the Arabic article and "son of", written apart or with a hyphen.
bool isParticle(const QString &word)
{
    static const QStringList particles = {
        QStringLiteral("фон"), QStringLiteral("де"),   QStringLiteral("ван"),   QStringLiteral("дер"),
        QStringLiteral("ди"),  QStringLiteral("да"),   QStringLiteral("дю"),    QStringLiteral("ла"),
        QStringLiteral("ле"),  QStringLiteral("дель"), QStringLiteral("делла"), QStringLiteral("цу"),
        QStringLiteral("аль"), QStringLiteral("ал"),   QStringLiteral("эль"),   QStringLiteral("ад"),
        QStringLiteral("ас"),  QStringLiteral("ибн"),  QStringLiteral("бен"),   QStringLiteral("бин"),
        QStringLiteral("von"), QStringLiteral("van"),  QStringLiteral("de"),    QStringLiteral("der"),
        QStringLiteral("di"),  QStringLiteral("da"),   QStringLiteral("du"),    QStringLiteral("la"),
        QStringLiteral("le"),  QStringLiteral("al"),   QStringLiteral("el"),    QStringLiteral("ibn"),
        QStringLiteral("ben")};
    return particles.contains(word.toLower());
}

// "аль-Фараби" → "Фараби", "ибн Сина" → "Сина", "фон дер Фогельвейде" → "Фогельвейде". A word that
// is only a particle is kept when nothing follows it: then it is the surname itself ("Ле").
QString withoutParticles(QString surname)
{
    static const QRegularExpression hyphenated(QStringLiteral("^(\\w+)-(\\w.*)$"),
                                               QRegularExpression::UseUnicodePropertiesOption);
    QStringList words = surname.split(u' ', Qt::SkipEmptyParts);
    while (words.size() > 1 && isParticle(words.front()))
        words.removeFirst();
    QString first = words.value(0);
    if (const auto match = hyphenated.match(first); match.hasMatch() && isParticle(match.captured(1)))
        first = match.captured(2);
    words[0] = first;
    return words.join(u' ');
}

// The surname of an author as the catalogue writes it: what stands before the comma, the first
// word that is not a particle ("Пушкин А. С.", "фон Визин Д. И."), with the particles before it
// kept for withoutParticles.
QString surnameOf(const QString &author)
{
    QStringList kept;
    for (const QString &word : author.section(u',', 0, 0).split(u' ', Qt::SkipEmptyParts)) {
        kept.append(word);
        if (!isParticle(word))
            break;
    }
    return kept.join(u' ');
}

} // namespace

int AuthorCount(const QString &authors)
{
    // Authors are parted by semicolons or commas, each written "Иванов И. И."; a part without an
    // initial after the first is the first name of an inverted heading ("Пушкин, Александр
    // Сергеевич"), not another author.
    static const QRegularExpression separator(QStringLiteral("[;,]"));
    static const QRegularExpression initial(QStringLiteral("(^|\\s)\\w\\."),
                                            QRegularExpression::UseUnicodePropertiesOption);
    int count = 0;
    for (const QString &part : authors.split(separator, Qt::SkipEmptyParts)) {
        if (part.simplified().isEmpty())
            continue;
        if (count == 0 || initial.match(part).hasMatch())
            ++count;
    }
    return count;
}

QString AuthorMarkHeading(const QString &author, int authorCount, const QString &title)
{
    if (authorCount >= 4 || author.simplified().isEmpty())
        return title.simplified();
    return withoutParticles(surnameOf(author));
}

QString AuthorMark(const AuthorTable &table, const QString &heading)
{
    const QString key = AuthorTableKey(heading);
    if (key.isEmpty())
        return {};
    const AuthorTableEntry *entry = table.EntryFor(key);
    if (!entry)
        throw Exception(QStringLiteral("В таблице авторских знаков нет строки на букву «%1» до «%2»: "
                                       "добавьте в таблицу строки этой буквы.")
                            .arg(key.front().toUpper(), heading));
    const QChar letter = key.front().toUpper();
    const bool hyphen = letter == u'З' || letter == u'О' || letter == u'Ч';
    return QString(letter) + (hyphen ? QStringLiteral("-") : QString()) + QString::number(entry->number);
}

QString BookAuthorMark(const AuthorTable &table, const QString &authors, const QString &title)
{
    return AuthorMark(table, AuthorMarkHeading(authors, AuthorCount(authors), title));
}

/*
 * Places the hyphens in an ISBN by looking up how long its group and registrant are. The range
 * data is compiled in and parsed into a hash on first use. split asks partLength twice, first
 * under the prefix and then under the prefix with the group just found, and joined cuts the nine
 * digits accordingly. Digits that no range covers give an empty string rather than a guess.
 */
#include "IsbnHyphenation.h"

#include "catalogue/isbn/Isbn.h"

#include <QHash>
#include <QStringList>

namespace {

struct RangeEntry {
    const char *key;    // "978", or "978-5" for a group
    const char *ranges; // "00-19,200-699,...": the parts that follow, each range's ends as long as the part
};

const RangeEntry kRanges[] = {
#include "IsbnRanges.inc"
};

const QHash<QString, QStringList> &rangeTable()
{
    // A static local is initialised once, even when several threads make the first call together.
    static const QHash<QString, QStringList> table = [] {
        QHash<QString, QStringList> parsed;
        for (const RangeEntry &entry : kRanges)
            parsed.insert(QString::fromLatin1(entry.key), QString::fromLatin1(entry.ranges).split(u','));
        return parsed;
    }();
    return table;
}

// The length of the part that `digits` starts with, by the ranges listed under `key`; 0 when
// no range holds it.
int partLength(const QString &key, const QString &digits)
{
    // An unknown key gives an empty list, and so the result 0.
    const QStringList ranges = rangeTable().value(key);
    for (const QString &range : ranges) {
        const int dash = range.indexOf(u'-');
        const QStringView low = QStringView(range).left(dash);
        const QStringView high = QStringView(range).mid(dash + 1);
        if (digits.size() < low.size())
            continue;
        const QStringView part = QStringView(digits).left(low.size());
        // Both ends are as long as the part, so comparing text is the same as comparing numbers.
        // Under "00-19,200-699" the digits 29503188 miss the first range with "29" and fit the
        // second with "295", which gives 3.
        if (part >= low && part <= high)
            return int(low.size());
    }
    return 0;
}

struct Parts {
    int group = 0;
    int registrant = 0; // the publication takes the rest of the nine digits after the prefix
};

// The order of lookups matters, because registrant ranges are listed by group. parts is complete
// only when this returns true.
bool split(const QString &isbn13, Parts &parts)
{
    if (isbn13.size() != 13)
        return false;
    const QString prefix = isbn13.left(3);
    const QString body = isbn13.mid(3, 9);
    parts.group = partLength(prefix, body);
    if (parts.group == 0)
        return false;
    const QString group = body.left(parts.group);
    parts.registrant = partLength(prefix + u'-' + group, body.mid(parts.group));
    // At least one digit must be left over for the publication.
    return parts.registrant > 0 && parts.group + parts.registrant < body.size();
}

QString joined(const QString &body, const Parts &parts, QChar check)
{
    // With a group of 1 and a registrant of 3, the body 529503188 leaves 5 digits and is cut into
    // 5, 295 and 03188.
    const int publication = int(body.size()) - parts.group - parts.registrant;
    return QStringList{body.left(parts.group), body.mid(parts.group, parts.registrant),
                       body.mid(parts.group + parts.registrant, publication), QString(check)}
        .join(u'-');
}

} // namespace

// Expects bare digits, as split wants exactly 13 characters. The check digit is copied, not
// computed.
QString HyphenatedIsbn13(const QString &isbn13)
{
    Parts parts;
    if (!split(isbn13, parts))
        return {};
    return isbn13.left(3) + u'-' + joined(isbn13.mid(3, 9), parts, isbn13.back());
}

QString HyphenatedIsbn10(const QString &isbn13)
{
    // Isbn10 tests validity and the prefix and supplies the new check character. The parts are the
    // same in both forms, so they are taken from the thirteen digits.
    const QString ten = Isbn10(isbn13);
    Parts parts;
    if (ten.isEmpty() || !split(isbn13, parts))
        return {};
    return joined(ten.left(9), parts, ten.back());
}

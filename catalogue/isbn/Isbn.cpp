/*
 * Checks ISBNs and converts between their ten- and thirteen-digit forms. CheckIsbn strips
 * separators, chooses the rule by length and compares the given check character with the computed
 * one. Isbn13 builds on CheckIsbn and Isbn10 on Isbn13, so both answer an invalid input with an
 * empty string. The two check-character helpers expect digits that have already been tested.
 */
#include "Isbn.h"

namespace {

QString withoutSeparators(const QString &isbn)
{
    QString digits;
    for (QChar c : isbn)
        if (c != u'-' && !c.isSpace())
            digits += c;
    return digits;
}

// Compares with 0 to 9 because QChar's own digit test also accepts digits of other scripts. Empty
// text does not count as digits.
bool allDigits(QStringView text)
{
    for (QChar c : text)
        if (c < u'0' || c > u'9')
            return false;
    return !text.isEmpty();
}

// For 030640615 the sum is 130, 130 % 11 is 9 and the check character is 2. The outer modulo turns
// 11 into 0 when the sum divides evenly.
QChar isbn10CheckCharacter(QStringView first9)
{
    int sum = 0;
    for (int i = 0; i < 9; ++i)
        sum += (10 - i) * first9[i].digitValue();
    const int check = (11 - sum % 11) % 11;
    return check == 10 ? QChar(u'X') : QChar(u'0' + check);
}

// For 978030640615 the sum is 93 and the check digit 7; the outer modulo turns 10 into 0.
QChar isbn13CheckCharacter(QStringView first12)
{
    int sum = 0;
    for (int i = 0; i < 12; ++i)
        sum += (i % 2 ? 3 : 1) * first12[i].digitValue();
    return QChar(u'0' + (10 - sum % 10) % 10);
}

IsbnCheck verdictFor(QChar given, QChar expected)
{
    // Upper-casing lets a small x stand for X.
    if (given.toUpper() == expected)
        return {IsbnVerdict::Valid, expected};
    return {IsbnVerdict::WrongCheckDigit, expected};
}

} // namespace

IsbnCheck CheckIsbn(const QString &isbn)
{
    const QString digits = withoutSeparators(isbn);
    const QStringView view(digits);
    if (digits.size() == 10 && allDigits(view.first(9)) &&
        (allDigits(view.sliced(9)) || view[9].toUpper() == u'X'))
        return verdictFor(view[9], isbn10CheckCharacter(view.first(9)));
    if (digits.size() == 13 && allDigits(view))
        return verdictFor(view[12], isbn13CheckCharacter(view.first(12)));
    return {};
}

QString Isbn13(const QString &isbn)
{
    if (CheckIsbn(isbn).verdict != IsbnVerdict::Valid)
        return {};
    const QString digits = withoutSeparators(isbn).toUpper();
    if (digits.size() == 13)
        return digits;
    // The old check character is dropped, as the two forms compute it differently: 0306406152
    // becomes 9780306406157.
    const QString first12 = QStringLiteral("978") + digits.first(9);
    return first12 + isbn13CheckCharacter(first12);
}

QString Isbn10(const QString &isbn)
{
    const QString digits = Isbn13(isbn);
    // An invalid input ends here too, since Isbn13 gave an empty string for it.
    if (!digits.startsWith(QLatin1String("978")))
        return {};
    const QString first9 = digits.mid(3, 9);
    return first9 + isbn10CheckCharacter(first9);
}

bool HasCyrillicX(const QString &isbn)
{
    const QString digits = withoutSeparators(isbn);
    return digits.size() == 10 && allDigits(QStringView(digits).first(9)) &&
           (digits[9] == QChar(0x0425) || digits[9] == QChar(0x0445));
}

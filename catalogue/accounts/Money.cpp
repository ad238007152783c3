/*
 * Reads a price into whole kopecks and writes sums back in three forms. ParseMoney answers with
 * either a sum or a Russian reason and does not throw for bad text. The writers split off the sign
 * first and work on the absolute value, then share kopeckDigits for the last two figures.
 * MoneyInWords goes through the number scale by scale, joining hundredsInWords with the noun form
 * from nounForm.
 */
#include "Money.h"

#include <QRegularExpression>
#include <QStringList>

namespace {

// Roubles of up to twelve digits: more than any library's fund, and far from overflowing.
constexpr int kMaxRoubleDigits = 12;

// Pads to two digits, so 5 kopecks give "05". Expects a value that is not negative, as the
// remainder would otherwise carry a minus.
QString kopeckDigits(qint64 kopecks)
{
    return QStringLiteral("%1").arg(kopecks % 100, 2, 10, QChar(u'0'));
}

// The noun form a number asks for in Russian: one (1, 21, 101), few (2–4, 22–24), many (0,
// 5–20, 25–30, 111–114).
const char *nounForm(qint64 number, const char *one, const char *few, const char *many)
{
    // The last two digits are tested first because 11–14 break the rule of the last digit: 1611
    // ends in 1 but takes "рублей", while 1621 takes "рубль".
    const qint64 lastTwo = number % 100, last = number % 10;
    if (lastTwo >= 11 && lastTwo <= 14)
        return many;
    if (last == 1)
        return one;
    if (last >= 2 && last <= 4)
        return few;
    return many;
}

// A number below a thousand in words; `feminine` for тысяча (одна, две).
QStringList hundredsInWords(int number, bool feminine)
{
    // The number must lie in 0–999, since its hundreds digit indexes this table directly. Zero
    // yields an empty list, and naming it is left to the caller.
    static const char *const hundreds[] = {"",        "сто",      "двести",  "триста",    "четыреста",
                                           "пятьсот", "шестьсот", "семьсот", "восемьсот", "девятьсот"};
    static const char *const tens[] = {"",          "",           "двадцать",  "тридцать",    "сорок",
                                       "пятьдесят", "шестьдесят", "семьдесят", "восемьдесят", "девяносто"};
    static const char *const teens[] = {"десять",       "одиннадцать", "двенадцать",  "тринадцать",
                                        "четырнадцать", "пятнадцать",  "шестнадцать", "семнадцать",
                                        "восемнадцать", "девятнадцать"};
    static const char *const units[] = {"",     "один",  "два",  "три",    "четыре",
                                        "пять", "шесть", "семь", "восемь", "девять"};
    QStringList words;
    if (number / 100)
        words.append(QString::fromUtf8(hundreds[number / 100]));
    const int rest = number % 100;
    // Ten to nineteen are single words, so the units must not follow: 611 gives "шестьсот", then
    // teens[1], "одиннадцать", and stops.
    if (rest >= 10 && rest < 20) {
        words.append(QString::fromUtf8(teens[rest - 10]));
        return words;
    }
    if (rest / 10)
        words.append(QString::fromUtf8(tens[rest / 10]));
    const int unit = rest % 10;
    if (unit == 1 && feminine)
        words.append(QStringLiteral("одна"));
    else if (unit == 2 && feminine)
        words.append(QStringLiteral("две"));
    else if (unit)
        words.append(QString::fromUtf8(units[unit]));
    return words;
}

// One step of the number in words: its size in roubles, the gender its count must agree with, and
// the three forms of its noun.
struct Scale {
    qint64 size;
    bool feminine;
    const char *one, *few, *many;
};

} // namespace

MoneyReading ParseMoney(const QString &text)
{
    const QString trimmed = text.trimmed();
    if (trimmed.isEmpty())
        return {std::nullopt, QStringLiteral("цена не указана")};
    static const QRegularExpression sum(QStringLiteral("^([0-9]+)(?:[.,]([0-9]{1,2}))?$"));
    const QRegularExpressionMatch match = sum.match(trimmed);
    if (!match.hasMatch()) {
        static const QRegularExpression tooManyDecimals(QStringLiteral("^[0-9]+[.,][0-9]{3,}$"));
        if (tooManyDecimals.match(trimmed).hasMatch())
            return {std::nullopt, QStringLiteral("в цене «%1» больше двух цифр копеек").arg(trimmed)};
        return {std::nullopt, QStringLiteral("цена «%1» не сумма в рублях: пишите, например, 350,00 "
                                             "или 350.50, без пробелов и знака")
                                  .arg(trimmed)};
    }
    const QString roubles = match.captured(1);
    // The length is checked before converting: twelve digits times 100 stay far below the limit of
    // qint64. Leading zeros count as digits too.
    if (roubles.size() > kMaxRoubleDigits)
        return {std::nullopt, QStringLiteral("цена «%1» слишком велика").arg(trimmed)};
    // A single digit means tens of kopecks: "350,5" becomes "50" and gives 35050. With no decimals
    // the text is empty and converts to 0.
    QString kopecks = match.captured(2);
    if (kopecks.size() == 1)
        kopecks += u'0';
    return {Money::FromKopecks(roubles.toLongLong() * 100 + kopecks.toLongLong()), QString()};
}

QString MoneyCsvText(Money money)
{
    const qint64 kopecks = money.Kopecks();
    // The sign is written apart because dividing would lose it: -5 kopecks make 0 roubles, yet
    // must read "-0,05".
    const qint64 whole = kopecks < 0 ? -kopecks : kopecks;
    return QStringLiteral("%1%2,%3")
        .arg(kopecks < 0 ? QStringLiteral("-") : QString())
        .arg(whole / 100)
        .arg(kopeckDigits(whole));
}

QString MoneyReaderText(Money money)
{
    const qint64 kopecks = money.Kopecks();
    const qint64 whole = kopecks < 0 ? -kopecks : kopecks;
    QString roubles = QString::number(whole / 100);
    // Going from the right keeps the positions still to come valid: "1234567" is split at 4, then
    // at 1. Stopping at 0 avoids a leading space in "350".
    for (qsizetype at = roubles.size() - 3; at > 0; at -= 3)
        roubles.insert(at, QChar(0x00A0));
    return QStringLiteral("%1%2,%3").arg(kopecks < 0 ? QStringLiteral("−") : QString(), roubles,
                                         kopeckDigits(whole));
}

QString MoneyInWords(Money money)
{
    // The order must run from largest to smallest, as each step passes only its remainder to the
    // next.
    static const Scale scales[] = {
        {1000000000, false, "миллиард", "миллиарда", "миллиардов"},
        {1000000, false, "миллион", "миллиона", "миллионов"},
        {1000, true, "тысяча", "тысячи", "тысяч"},
    };
    const qint64 kopecks = money.Kopecks() < 0 ? -money.Kopecks() : money.Kopecks();
    qint64 roubles = kopecks / 100;
    QStringList words;
    if (money.Kopecks() < 0)
        words.append(QStringLiteral("минус"));
    if (roubles == 0)
        words.append(QStringLiteral("ноль"));
    for (const Scale &scale : scales) {
        const qint64 count = roubles / scale.size;
        if (count == 0)
            continue;
        // Above a thousand milliards the count itself is written in figures.
        if (count >= 1000)
            words.append(QString::number(count));
        else
            words += hundredsInWords(int(count), scale.feminine);
        words.append(QString::fromUtf8(nounForm(count, scale.one, scale.few, scale.many)));
        roubles %= scale.size;
    }
    if (roubles > 0)
        words += hundredsInWords(int(roubles), false);
    // The noun agrees with the whole number of roubles, not with `roubles`, which the loop has
    // reduced: for 1000 that is 0, but 1011 or 21000 must also be judged in full.
    words.append(QString::fromUtf8(nounForm(kopecks / 100, "рубль", "рубля", "рублей")));
    words.append(kopeckDigits(kopecks));
    words.append(QString::fromUtf8(nounForm(kopecks % 100, "копейка", "копейки", "копеек")));
    return words.join(u' ');
}

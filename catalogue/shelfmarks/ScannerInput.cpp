#include "ScannerInput.h"

namespace {

// The Cyrillic letters of the ЙЦУКЕН layout and, in the same places, the QWERTY keys under them.
constexpr char16_t kCyrillic[] = u"йцукенгшщзхъфывапролджэячсмитьбюё";
constexpr char kLatin[] = "qwertyuiop[]asdfghjkl;'zxcvbnm,.`";
// The same keys with Shift: Х, Ъ, Ж, Э, Б, Ю and Ё are punctuation keys on QWERTY.
constexpr char kLatinShifted[] = "QWERTYUIOP{}ASDFGHJKL:\"ZXCVBNM<>~";

} // namespace

QString ScannedText(const QString &typed)
{
    static_assert(sizeof(kCyrillic) / sizeof(char16_t) == sizeof(kLatin));
    static_assert(sizeof(kLatin) == sizeof(kLatinShifted));
    const QStringView cyrillic(kCyrillic);
    QString text;
    text.reserve(typed.size());
    for (const QChar ch : typed) {
        const qsizetype key = cyrillic.indexOf(ch.toLower());
        if (key < 0)
            text.append(ch);
        else
            text.append(QLatin1Char(ch.isUpper() ? kLatinShifted[key] : kLatin[key]));
    }
    return text;
}

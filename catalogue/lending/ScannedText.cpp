#include "ScannedText.h"

namespace {

// The Russian layout's letters in the order of the QWERTY keys they share.
constexpr char16_t kRussianKeys[] = u"йцукенгшщзхъфывапролджэячсмитьбю";
constexpr char kLatinKeys[] = "qwertyuiop[]asdfghjkl;'zxcvbnm,.";

QChar latinOfKey(QChar c)
{
    const char16_t lower = c.toLower().unicode();
    for (int i = 0; kRussianKeys[i]; ++i)
        if (kRussianKeys[i] == lower) {
            const QChar latin = QLatin1Char(kLatinKeys[i]);
            return c.isUpper() ? latin.toUpper() : latin;
        }
    if (lower == u'ё')
        return c.isUpper() ? QLatin1Char('~') : QLatin1Char('`');
    return c;
}

} // namespace

QString ScannedBarcode(const QString &typed)
{
    QString text = typed.trimmed();
    for (QChar &c : text)
        c = latinOfKey(c);
    return text;
}

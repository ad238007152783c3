#include "AccessKeys.h"

#include <QSet>

namespace {

bool canBeAccessKey(QChar c)
{
    return (c >= u'A' && c <= u'Z') || (c >= u'a' && c <= u'z') || (c >= u'0' && c <= u'9');
}

} // namespace

QStringList WithAccessKeys(const QStringList &captions)
{
    QSet<QChar> used;
    QStringList marked;
    for (const QString &caption : captions) {
        QString text = caption;
        text.replace(u'&', QStringLiteral("&&"));
        for (qsizetype i = 0; i < caption.size(); ++i) {
            const QChar key = caption[i].toUpper();
            if (canBeAccessKey(caption[i]) && !used.contains(key)) {
                used.insert(key);
                // Positions shift by one for every "&" doubled before this character.
                const qsizetype at = i + caption.left(i).count(u'&');
                text.insert(at, u'&');
                break;
            }
        }
        marked.append(text);
    }
    return marked;
}

/*
 * Picks the first index from a classification field and pairs it with a ready author mark.
 */
#include "ShelfMark.h"

#include <QRegularExpression>

QString FirstIndex(const QString &field)
{
    static const QRegularExpression separator(QStringLiteral("[;,+\\s]"));
    // Returns on the first pass; a field of separators alone has no parts and gives an empty
    // index.
    for (const QString &part : field.split(separator, Qt::SkipEmptyParts))
        return part;
    return {};
}

ShelfMark ShelfMarkOf(const QString &bbk, const QString &udc, const QString &authorMark)
{
    QString index = FirstIndex(bbk);
    if (index.isEmpty())
        index = FirstIndex(udc);
    return {index, authorMark};
}

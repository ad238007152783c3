#include "PrintedLines.h"

#include <QRegularExpression>

namespace {

const QString kNoBreak = QStringLiteral("\u00A0");

QRegularExpression pattern(const char16_t *text)
{
    return QRegularExpression(QString::fromUtf16(text), QRegularExpression::UseUnicodePropertiesOption);
}

// Every blank inside a short supplied element in square brackets.
QString bracketsBound(const QString &text)
{
    static const QRegularExpression supplied = pattern(u"\\[[^\\[\\]]{1,24}\\]");
    QString bound;
    qsizetype done = 0;
    for (auto it = supplied.globalMatch(text); it.hasNext();) {
        const QRegularExpressionMatch m = it.next();
        bound += text.mid(done, m.capturedStart() - done) + QString(m.captured()).replace(u' ', kNoBreak);
        done = m.capturedEnd();
    }
    return bound + text.mid(done);
}

} // namespace

QString WithLineBreaksBound(const QString &text)
{
    // The blank before a mark of prescribed punctuation: the mark stays at the end of a line.
    static const QRegularExpression beforeMark = pattern(u" (?=[:;/=–] )");
    // After an initial, before the next initial or the surname; after the heading's surname (at
    // the start, after a list's number) before its initials. Not after the commas of a list of
    // names, which would make the whole list one unbreakable run.
    static const QRegularExpression afterInitial =
        pattern(u"(?<!\\p{L})(\\p{Lu}\\p{Ll}{0,2}\\.) (?=\\p{Lu})");
    static const QRegularExpression beforeInitials =
        pattern(u"^((?:\\d+\\. )?\\p{Lu}[\\p{L}'’-]*), (?=\\p{Lu}\\p{Ll}{0,2}\\.)");
    // A number and its abbreviation, either way round: "352 с.", "Т. 1", "Вып. 13", "5 т.".
    static const QRegularExpression numberThenWord = pattern(u"(\\d) (?=\\p{Ll}{1,4}\\.)");
    static const QRegularExpression wordThenNumber = pattern(u"(?<!\\p{L})(\\p{L}{1,4}\\.) (?=\\d)");
    static const QRegularExpression isbn = pattern(u"\\bISBN ");

    QString bound = bracketsBound(text);
    bound.replace(beforeMark, kNoBreak);
    bound.replace(afterInitial, QStringLiteral("\\1") + kNoBreak);
    bound.replace(beforeInitials, QStringLiteral("\\1,") + kNoBreak);
    bound.replace(numberThenWord, QStringLiteral("\\1") + kNoBreak);
    bound.replace(wordThenNumber, QStringLiteral("\\1") + kNoBreak);
    bound.replace(isbn, QStringLiteral("ISBN") + kNoBreak);
    return bound;
}

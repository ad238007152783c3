/*
 * Reduces a text to words and initials that can be compared. NormaliseText folds the whole string,
 * turns separators into spaces, splits at them and sorts the pieces: "А. С. Пушкин" gives the
 * initials а and с and the word пушкин.
 */
#include "TextNormaliser.h"

#include <QSet>

namespace {

const QSet<QString> &stopWords()
{
    static const QSet<QString> words = {
        QStringLiteral("и"),   QStringLiteral("в"),  QStringLiteral("на"), QStringLiteral("по"),
        QStringLiteral("с"),   QStringLiteral("к"),  QStringLiteral("о"),  QStringLiteral("об"),
        QStringLiteral("для"), QStringLiteral("из"), QStringLiteral("от"), QStringLiteral("до"),
        QStringLiteral("за"),  QStringLiteral("не"), QStringLiteral("а"),  QStringLiteral("the")};
    return words;
}

bool isWordCharacter(QChar c)
{
    return c.isLetterOrNumber() || c.isMark();
}

} // namespace

NormalisedText NormaliseText(const QString &text)
{
    // NFKC joins е and a separate diaeresis into the one character ё, and folding makes Ё small,
    // so the single test below meets both. The stop words are in small letters and need the
    // folding too.
    QString folded = text.normalized(QString::NormalizationForm_KC).toCaseFolded();
    for (QChar &c : folded) {
        if (c == u'ё')
            c = u'е';
        else if (!isWordCharacter(c))
            c = u' ';
    }
    NormalisedText result;
    for (const QString &word : folded.split(u' ', Qt::SkipEmptyParts)) {
        // A single digit is not a letter and stays among the words, so "Том 1" and "Том 2" remain
        // different.
        if (word.size() == 1 && word.front().isLetter())
            result.initials.append(word);
        else if (!stopWords().contains(word))
            result.words.append(word);
    }
    return result;
}

QString NormalisedWords(const QString &text)
{
    return NormaliseText(text).words.join(u' ');
}

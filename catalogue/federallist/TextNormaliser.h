#pragma once
// Texts of the list and of the catalogue brought to one form before they are compared: NFKC,
// case folded, ё read as е, quotes, dashes and every other punctuation mark made a space;
// single letters (initials: "А. С." and "А.С." alike, and so the one-letter prepositions) set
// aside and the common short words that say nothing of a work (на, по, для, …, the) dropped.

#include <QString>
#include <QStringList>

struct NormalisedText {
    QStringList words;    // in the order of the text
    QStringList initials; // the single letters, in the same order
};

NormalisedText NormaliseText(const QString &text);

// The words of NormaliseText joined by single spaces, for showing and for the tests.
QString NormalisedWords(const QString &text);

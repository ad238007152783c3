#pragma once
// The one rule by which the catalogue compares texts, for ordering and for the filter's equality:
// Russian alphabetical order with ё counted as е, letter case ignored, then Latin letters; blanks
// and punctuation before digits, digits before letters. Two texts are equal when they differ
// only in letter case, in ё/е, or in the Unicode form of their characters.
//
// Every text is taken in its composed Unicode form (NFC), with a no-break space as a blank, so
// "ё" written as е and a combining diaeresis, as some programs export it, is the same letter.
// Texts are compared in their UTF-8 form, straight from the record store, because ordering a
// million records must not first build a million QStrings; only a text that holds characters
// whose composed form may differ is normalised, on a copy.

#include <QByteArrayView>
#include <QString>
#include <cstdint>
#include <vector>

namespace TextOrder {

// Negative, zero or positive as `a` orders before, with or after `b`.
int Compare(QByteArrayView utf8A, QByteArrayView utf8B);

// The first 16 characters' primary weights packed so that comparing two prefixes never
// contradicts Compare: a smaller prefix means an earlier text; equal prefixes settle nothing.
// `settled` tells that the prefix holds the whole text in a form that also settles equality:
// two settled texts with equal prefixes are equal.
// `continues` tells that the prefix was made of 16 exact characters and the text goes on, so
// the prefix of the next 16 characters orders texts with this same prefix.
struct SortPrefix {
    std::uint64_t high = 0, low = 0;
    bool settled = false;
    bool continues = false;
    bool operator<(const SortPrefix &o) const { return high != o.high ? high < o.high : low < o.low; }
    bool operator==(const SortPrefix &o) const { return high == o.high && low == o.low; }
};
// The prefix of the text after its first `skip` characters.
SortPrefix Prefix(QByteArrayView utf8, int skip = 0);
// Prefix(utf8) and, when that continues, Prefix(utf8, 16) (else an empty prefix), read in one
// pass over the text.
void Prefixes(QByteArrayView utf8, SortPrefix &first, SortPrefix &next);

// The text's characters as the rule sees them for equality (case folded, ё as е).
std::vector<char32_t> Folded(QByteArrayView utf8);

// Whether `utf8` is equal to the text whose Folded() form is `folded`.
bool EqualsFolded(QByteArrayView utf8, const std::vector<char32_t> &folded);

// The text in composed form (NFC). A text found composed already, as nearly every catalogue
// text is, comes back as it is without the cost of normalising it.
QString Composed(const QString &text);

} // namespace TextOrder

#pragma once
// An ISBN written as the ISBN agency writes it, its parts joined by hyphens: prefix,
// registration group, registrant, publication and check digit ("978-5-295-03188-3"). Where
// each part ends is looked up in the agency's range table, built into the program from the
// table Debian's python3-stdnum ships (see make-isbn-ranges.py).

#include <QString>

// The hyphenated ISBN-13 of `isbn13` (13 digits), or an empty string when the range table
// does not cover it (a group or registrant the agency has not assigned).
QString HyphenatedIsbn13(const QString &isbn13);

// The hyphenated ISBN-10 of the same book ("5-295-03188-8"): only for the 978 prefix.
QString HyphenatedIsbn10(const QString &isbn13);

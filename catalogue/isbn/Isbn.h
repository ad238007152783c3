#pragma once
// The check digit of an ISBN: ISBN-10 (weights 10 to 1, modulo 11, "X" for ten) and ISBN-13
// (the EAN-13 rule, weights 1 and 3, modulo 10). Hyphens and blanks are ignored.

#include <QChar>
#include <QString>

enum class IsbnVerdict {
    Valid,
    WrongCheckDigit,
    NotAnIsbn, // neither 9 digits and a check character nor 13 digits
};

struct IsbnCheck {
    IsbnVerdict verdict = IsbnVerdict::NotAnIsbn;
    QChar expected; // the right check character, for WrongCheckDigit
};

IsbnCheck CheckIsbn(const QString &isbn);

// The 13 digits that name the same book whether it is written as ISBN-10 or ISBN-13 (an
// ISBN-10 gets the 978 prefix and its new check digit), for finding a book twice; empty for
// anything that is not a valid ISBN.
QString Isbn13(const QString &isbn);

// The ISBN-10 of a valid ISBN-10 or of an ISBN-13 that starts with 978; empty otherwise.
QString Isbn10(const QString &isbn);

// Whether `isbn` is an ISBN-10 whose check character is the Cyrillic letter Х (or х), typed in
// the Russian keyboard layout in place of the Latin X.
bool HasCyrillicX(const QString &isbn);

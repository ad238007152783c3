#pragma once
// The check digit of an ISBN: ISBN-10 (weights 10 to 1, modulo 11, "X" for ten) and ISBN-13
// (the EAN-13 rule, weights 1 and 3, modulo 10). Hyphens and blanks are ignored.

#include <QChar>
#include <QString>

enum class IsbnVerdict {
    Valid,
    WrongCheckDigit,
    NotAnIsbn,  // neither 9 digits and a check character nor 13 digits
};

struct IsbnCheck {
    IsbnVerdict verdict = IsbnVerdict::NotAnIsbn;
    QChar expected;  // the right check character, for WrongCheckDigit
};

IsbnCheck CheckIsbn(const QString &isbn);

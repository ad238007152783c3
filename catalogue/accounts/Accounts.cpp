/*
 * Keeps copies and sums on the balance apart from those off it through every addition and
 * subtraction, and formats books and dates for a register's columns.
 */
#include "Accounts.h"

void CopyTotals::Add(Money price, bool onBalance, qint64 times)
{
    if (onBalance) {
        copiesOnBalance += times;
        sumOnBalance += price * times;
    } else {
        copiesOffBalance += times;
        sumOffBalance += price * times;
    }
}

CopyTotals &CopyTotals::operator+=(const CopyTotals &other)
{
    copiesOnBalance += other.copiesOnBalance;
    copiesOffBalance += other.copiesOffBalance;
    sumOnBalance += other.sumOnBalance;
    sumOffBalance += other.sumOffBalance;
    return *this;
}

CopyTotals CopyTotals::operator+(const CopyTotals &other) const
{
    CopyTotals sum = *this;
    return sum += other;
}

// Nothing is clamped at zero: taking 5 copies from 3 gives -2.
CopyTotals CopyTotals::operator-(const CopyTotals &other) const
{
    CopyTotals rest = *this;
    rest.copiesOnBalance -= other.copiesOnBalance;
    rest.copiesOffBalance -= other.copiesOffBalance;
    rest.sumOnBalance -= other.sumOnBalance;
    rest.sumOffBalance -= other.sumOffBalance;
    return rest;
}

QString AuthorAndTitle(const RegisterBook &book)
{
    const QString author = book.author.trimmed(), title = book.title.trimmed();
    // A blank author or title leaves the other alone, with no stray space beside it.
    if (author.isEmpty())
        return title;
    if (title.isEmpty())
        return author;
    return author + u' ' + title;
}

QString RegisterDate(const QDate &date)
{
    // An invalid date gives an empty cell too, as a null one does.
    return date.isValid() ? date.toString(QStringLiteral("dd.MM.yyyy")) : QString();
}

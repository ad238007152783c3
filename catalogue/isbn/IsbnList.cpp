/*
 * Turns typed or scanned text into ISBNs, keeping an unreadable value as a result with a problem
 * instead of dropping it. ReadIsbnList runs ParseIsbn on the lines that are not blank and replaces
 * the place it set with the line number, so one bad line does not stop the rest.
 */
#include "IsbnList.h"

#include "catalogue/Messages.h"
#include "catalogue/isbn/Isbn.h"

#include <QStringList>

ScannedIsbn ParseIsbn(const QString &text)
{
    ScannedIsbn scanned;
    scanned.where = text.trimmed();
    scanned.text = text.trimmed();
    const IsbnCheck check = CheckIsbn(scanned.text);
    QString digits = scanned.text;
    digits.remove(u'-').remove(u' ');
    // Thirteen digits that do not start with 978 or 979 are some other product's EAN.
    const bool otherEan = digits.size() == 13 && !digits.startsWith(QLatin1String("978")) &&
                          !digits.startsWith(QLatin1String("979"));
    // The prefix needs its own test, since CheckIsbn judges length and check digit alone:
    // 2000000000008 is valid to it, yet names no book.
    if (check.verdict == IsbnVerdict::NotAnIsbn || otherEan)
        scanned.problem = Tr(Msg::NotAnIsbn).arg(scanned.text);
    else if (check.verdict == IsbnVerdict::WrongCheckDigit)
        scanned.problem = Tr(Msg::IsbnCheckDigit).arg(scanned.text).arg(check.expected);
    else
        scanned.isbn = Isbn13(scanned.text);
    return scanned;
}

std::vector<ScannedIsbn> ReadIsbnList(const QString &text)
{
    std::vector<ScannedIsbn> list;
    const QStringList lines = text.split(u'\n');
    for (int i = 0; i < lines.size(); ++i) {
        if (lines[i].trimmed().isEmpty())
            continue;
        ScannedIsbn scanned = ParseIsbn(lines[i]);
        // Blank lines are counted too, so the number matches the scanned file.
        scanned.where = Tr(Msg::LineRef).arg(i + 1);
        list.push_back(scanned);
    }
    return list;
}

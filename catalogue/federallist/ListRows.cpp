/*
 * Builds the numbered entries out of raw rows, whichever reader they came from. EntriesOfRows asks
 * EntryNumberOf whether the first cell is a number, cleans the other two cells and stops at the
 * first row that breaks a rule, so a caller gets the complete list or an exception, not a part of
 * it.
 */
#include "ListRows.h"

#include "ListFile.h"
#include "platform/failure/Exception.h"

#include <QRegularExpression>

int EntryNumberOf(const QString &cell)
{
    // The whole cell must be the number: "12." gives 12, "12 января" gives 0. The limit of nine
    // digits keeps the value, at most 999999999, inside an int.
    static const QRegularExpression number(QStringLiteral("^\\s*(\\d{1,9})\\s*[.)]?\\s*$"));
    const QRegularExpressionMatch match = number.match(cell);
    return match.hasMatch() ? match.captured(1).toInt() : 0;
}

ListEntries EntriesOfRows(const std::vector<ListRow> &rows, const QString &fileName)
{
    ListEntries entries;
    for (const ListRow &row : rows) {
        // A row without cells is caught first, because front() on an empty list is undefined. 0
        // means "no number", so a row numbered 0 is passed over like a heading.
        const int number = row.cells.isEmpty() ? 0 : EntryNumberOf(row.cells.front());
        if (number <= 0)
            continue;
        ListEntry entry;
        entry.number = number;
        // value() gives an empty string for a cell the row lacks: a text line has no third cell
        // and its date stays empty, while a missing text is refused below. The length is measured
        // after blanks are collapsed.
        entry.text = row.cells.value(1).simplified();
        entry.decisionDate = row.cells.value(2).simplified();
        if (entry.text.isEmpty())
            throw Exception(QStringLiteral("Файл «%1» не прочитан: у записи %2 (строка %3) нет текста. "
                                           "Проверьте, что это Федеральный список, и загрузите его снова.")
                                .arg(fileName)
                                .arg(number)
                                .arg(row.line));
        if (entry.text.size() > kMaxEntryCharacters)
            throw Exception(QStringLiteral("Файл «%1» не прочитан: запись %2 (строка %3) длиннее %4 знаков, "
                                           "таких в Федеральном списке нет. Загрузите список, опубликованный "
                                           "Министерством юстиции.")
                                .arg(fileName)
                                .arg(number)
                                .arg(row.line)
                                .arg(kMaxEntryCharacters));
        // emplace keeps the entry already there and returns false for a repeated number, so a
        // duplicate is noticed instead of being lost.
        if (!entries.emplace(number, entry).second)
            throw Exception(
                QStringLiteral("Файл «%1» не прочитан: номер %2 встречается дважды (второй раз в "
                               "строке %3). Загрузите список, опубликованный Министерством юстиции.")
                    .arg(fileName)
                    .arg(number)
                    .arg(row.line));
    }
    if (entries.empty())
        throw Exception(QStringLiteral("Файл «%1» не прочитан: в нём нет ни одной записи с номером. Нужен "
                                       "Федеральный список в виде документа DOCX с таблицей или текстовый "
                                       "файл, где каждая запись — строка, начинающаяся с номера.")
                            .arg(fileName));
    return entries;
}

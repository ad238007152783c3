/*
 * Splits a plain-text list into rows of number and text. ReadTextListRows decodes the bytes,
 * rejects what looks binary, then walks the lines: a numbered line opens a row, and a line without
 * a number extends the row opened last. The rows then go to EntriesOfRows, which checks the
 * numbers and the texts.
 */
#include "TextList.h"

#include "ListFile.h"
#include "catalogue/TextDecoding.h"
#include "platform/failure/Exception.h"

#include <QRegularExpression>

namespace {

[[noreturn]] void refuseNotAList(const QString &fileName, const QString &reason)
{
    throw Exception(
        QStringLiteral("Файл «%1» не прочитан: %2. Нужен Федеральный список в виде документа DOCX "
                       "с таблицей или текстовый файл, где каждая запись — строка, начинающаяся с "
                       "номера.")
            .arg(fileName, reason));
}

// Control characters other than tabs and line ends are what a binary file decoded as
// Windows-1251 is full of, and what no list holds.
bool isBinary(const QString &text)
{
    for (const QChar c : text)
        if (c.unicode() < 0x20 && c != u'\t' && c != u'\n' && c != u'\r')
            return true;
    return false;
}

} // namespace

std::vector<ListRow> ReadTextListRows(const QByteArray &bytes, const QString &fileName)
{
    QString text;
    try {
        text = DecodeText(bytes).text;
    } catch (const Exception &e) {
        // Puts the file's name and the advice on what to load around the decoder's own message.
        refuseNotAList(fileName, e.Message());
    }
    if (isBinary(text))
        refuseNotAList(fileName, QStringLiteral("это не текст и не документ DOCX"));
    // A blank must follow the number: "12. Книга" gives "12" and "Книга", while "2010г." opens no
    // entry and joins the one above.
    static const QRegularExpression numbered(QStringLiteral("^\\s*(\\d{1,9})\\s*[.)]?\\s+(.*)$"));
    std::vector<ListRow> rows;
    const QStringList lines = text.split(u'\n');
    for (int i = 0; i < lines.size(); ++i) {
        // Trimming also takes off the \r that splitting at \n leaves from Windows line ends.
        const QString line = lines[i].trimmed();
        if (line.isEmpty())
            continue;
        const QRegularExpressionMatch match = numbered.match(line);
        if (match.hasMatch()) {
            if (int(rows.size()) >= kMaxListRows)
                refuseNotAList(fileName,
                               QStringLiteral("в нём больше %1 записей, столько в Федеральном списке нет")
                                   .arg(kMaxListRows));
            // i + 1 counts blank and heading lines too, so it matches the line an editor shows.
            rows.push_back(ListRow{{match.captured(1), match.captured(2)}, i + 1});
        } else if (rows.empty()) {
            continue; // a heading above the first entry
        } else if (rows.back().cells[1].size() <= kMaxEntryCharacters) {
            // Once the text is past the cap nothing more is added, so a long run of unnumbered
            // lines cannot grow one entry without bound; EntriesOfRows judges the length later.
            rows.back().cells[1] += u' ' + line;
        }
    }
    return rows;
}

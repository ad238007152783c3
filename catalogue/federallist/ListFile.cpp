/*
 * Turns the bytes of a list file into a LoadedList. ReadFederalListFile checks the size, reads the
 * file and hands the bytes to ReadFederalList, which turns away two known wrong formats, picks the
 * DOCX or the text reader by content rather than by extension, and passes the rows to
 * EntriesOfRows. A list that is returned has at least one entry.
 */
#include "ListFile.h"

#include "DocxPart.h"
#include "TextList.h"
#include "WordTable.h"
#include "catalogue/exchange/InputFile.h"
#include "platform/failure/Exception.h"

#include <QCryptographicHash>
#include <QFileInfo>

namespace {

// Formats a list is sometimes saved in that are neither of the two, named so the librarian
// knows what to do.
QString otherFormat(const QByteArray &bytes)
{
    if (bytes.startsWith("\xD0\xCF\x11\xE0"))
        return QStringLiteral("это документ Word старого формата (DOC)");
    if (bytes.startsWith("%PDF"))
        return QStringLiteral("это документ PDF");
    return {};
}

} // namespace

LoadedList ReadFederalList(const QByteArray &bytes, const QString &fileName, const QDateTime &loadedAt)
{
    // Comes before the choice of reader: bytes that are not a zip would otherwise go to the text
    // reader and be refused for a less helpful reason.
    if (const QString other = otherFormat(bytes); !other.isEmpty())
        throw Exception(QStringLiteral("Файл «%1» не прочитан: %2. Сохраните список в формате DOCX или как "
                                       "текст и загрузите его снова.")
                            .arg(fileName, other));
    const std::vector<ListRow> rows =
        LooksLikeZip(bytes)
            ? ReadWordTableRows(ReadDocxPart(bytes, "word/document.xml", kMaxDocumentPartBytes, fileName),
                                fileName)
            : ReadTextListRows(bytes, fileName);
    LoadedList list;
    list.entries = EntriesOfRows(rows, fileName);
    list.version.loaded = loadedAt;
    list.version.entryCount = int(list.entries.size());
    // Relies on the entries being ordered by number, and on EntriesOfRows throwing rather than
    // returning none, so that there is a last one.
    list.version.highestNumber = list.entries.rbegin()->first;
    // Taken over the raw file, so the same list saved in another format has another sum.
    list.version.sha256 = QCryptographicHash::hash(bytes, QCryptographicHash::Sha256).toHex();
    return list;
}

LoadedList ReadFederalListFile(const QString &path, const QDateTime &loadedAt)
{
    const QFileInfo info(path);
    // Asked before the bytes are loaded, so an oversized file does not fill the memory; exactly
    // 256 MB still passes.
    if (info.isFile() && info.size() > kMaxListFileBytes)
        throw Exception(QStringLiteral("Файл «%1» не прочитан: он больше %2 МБ, Федеральный список намного "
                                       "меньше. Проверьте, тот ли это файл.")
                            .arg(path)
                            .arg(kMaxListFileBytes / (1024 * 1024)));
    return ReadFederalList(ReadInputFile(path), path, loadedAt);
}

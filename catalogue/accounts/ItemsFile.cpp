/*
 * Turns the bytes of a delivery file into receipt items, and supplies the finder that resolves a
 * row's book. ReadItems decodes the text, maps the header to column positions, then checks row
 * after row, gathering reasons for refusal beside the good items. Items are returned only when no
 * row was refused. BookFinder and bookOf must derive the 13-digit form alike, through Isbn13, for
 * a row to meet its book.
 */
#include "ItemsFile.h"

#include "catalogue/CsvReader.h"
#include "catalogue/TextDecoding.h"
#include "catalogue/isbn/Isbn.h"

#include <QHash>
#include <QSet>
#include <QStringList>

namespace {

// Positions of the columns in a row, where a negative one means the header lacks that column. The
// member order matters, as columnsOf fills the struct by position.
struct ItemColumns {
    int key = -1, isbn = -1, count = -1, price = -1, place = -1, replaces = -1, reader = -1;
};

ItemColumns columnsOf(const QStringList &header)
{
    const std::vector<int> at = HeaderColumns(
        header,
        {QStringLiteral("key"), QStringLiteral("isbn"), QStringLiteral("экземпляров"), QStringLiteral("цена"),
         QStringLiteral("место"), QStringLiteral("взамен"), QStringLiteral("читатель")},
        [](const QString &name) {
            throw Exception(
                QStringLiteral("Столбец «%1» назван в заголовке дважды. Партия не принята.").arg(name));
        });
    // The indexes follow the list of names passed above, so a new column must be added at the same
    // place in the list, here and in ItemColumns.
    const ItemColumns columns{at[0], at[1], at[2], at[3], at[4], at[5], at[6]};
    QStringList missing;
    if (columns.key < 0 && columns.isbn < 0)
        missing.append(QStringLiteral("ISBN или Key"));
    if (columns.count < 0)
        missing.append(QStringLiteral("Экземпляров"));
    if (columns.price < 0)
        missing.append(QStringLiteral("Цена"));
    if (!missing.isEmpty())
        throw Exception(QStringLiteral("В заголовке файла нет столбцов: %1. Нужны столбцы ISBN или Key, "
                                       "Экземпляров, Цена и, если нужно, Место. Партия не принята.")
                            .arg(missing.join(QStringLiteral(", "))));
    return columns;
}

// The book a row names, or why it names none.
std::optional<qint64> bookOf(const QStringList &fields, const ItemColumns &columns, const FindBook &findBook,
                             QString &reason)
{
    // A filled Key decides alone: when it is malformed or unknown the row is refused, and its ISBN
    // is not tried.
    BookReference reference;
    const QString key = RecordField(fields, columns.key);
    if (!key.isEmpty()) {
        bool number = false;
        reference.key = key.toLongLong(&number);
        if (!number || reference.key <= 0) {
            reason = QStringLiteral("Key «%1» не номер записи каталога").arg(key);
            return std::nullopt;
        }
    } else {
        reference.isbn = RecordField(fields, columns.isbn);
        if (reference.isbn.isEmpty()) {
            reason = QStringLiteral("не указаны ни Key, ни ISBN книги");
            return std::nullopt;
        }
        reference.isbn13 = Isbn13(reference.isbn);
    }
    const std::optional<qint64> book = findBook(reference);
    // Here reference.key is nonzero only if the row gave a Key, which picks the message that
    // quotes what the librarian wrote.
    if (!book)
        reason = reference.key ? QStringLiteral("книги с Key %1 нет в каталоге").arg(reference.key)
                               : QStringLiteral("книги с ISBN %1 нет в каталоге").arg(reference.isbn);
    return book;
}

std::optional<int> countOf(const QString &text, QString &reason)
{
    // An empty text, "2,5" or a number too large for int makes toInt report failure, so all of
    // these are refused along with 0 and negatives.
    bool number = false;
    const int count = text.toInt(&number);
    if (number && count > 0)
        return count;
    reason = QStringLiteral("число экземпляров «%1» не целое положительное число").arg(text);
    return std::nullopt;
}

// The characters of an ISBN that matter: digits and the check character X.
QString isbnCharacters(const QString &isbn)
{
    // For example, "5-76 x" becomes "576X".
    QString kept;
    for (const QChar c : isbn)
        if (c.isDigit() || c == u'X' || c == u'x')
            kept += c.toUpper();
    return kept;
}

} // namespace

FindBook BookFinder(const std::vector<RegisterBook> &books)
{
    QSet<qint64> keys;
    QHash<QString, qint64> byIsbn;
    for (const RegisterBook &book : books) {
        keys.insert(book.key);
        if (book.isbn.trimmed().isEmpty())
            continue;
        const QString isbn13 = Isbn13(book.isbn);
        // An ISBN that Isbn13 cannot convert is filed under its bare characters instead. When two
        // books share an ISBN, the later one in `books` replaces the earlier.
        byIsbn.insert(isbn13.isEmpty() ? isbnCharacters(book.isbn) : isbn13, book.key);
    }
    return [keys, byIsbn](const BookReference &reference) -> std::optional<qint64> {
        if (reference.key)
            return keys.contains(reference.key) ? std::optional<qint64>(reference.key) : std::nullopt;
        const QString wanted = reference.isbn13.isEmpty() ? isbnCharacters(reference.isbn) : reference.isbn13;
        const auto found = byIsbn.constFind(wanted);
        // An ISBN cell with no digit or X, such as "нет", reduces to an empty text. A book with a
        // similar entry is filed under that same empty text, so without this test the two would
        // match.
        return found == byIsbn.cend() || wanted.isEmpty() ? std::nullopt : std::optional<qint64>(*found);
    };
}

ItemsRefused::ItemsRefused(std::vector<SkippedRow> rows)
    : RowsRefused(QStringLiteral("Партия не принята, ничего не сохранено; исправьте строки файла:"),
                  std::move(rows))
{
}

std::vector<ReceiptItem> ReadItems(const QByteArray &bytes, const FindBook &findBook)
{
    const QString text = DecodeText(bytes).text;
    CsvReader reader(text, CsvReader::GuessSeparator(text));
    QStringList header;
    if (!reader.Next(header))
        throw Exception(QStringLiteral("Файл партии пуст. Партия не принята."));
    const ItemColumns columns = columnsOf(header);

    std::vector<ReceiptItem> items;
    std::vector<SkippedRow> bad;
    QStringList fields;
    while (reader.Next(fields)) {
        // A blank line is read as one empty field; it is passed over rather than reported as a bad
        // row.
        if (fields.size() == 1 && fields[0].trimmed().isEmpty())
            continue;
        const QString where = QStringLiteral("строка %1").arg(reader.RecordLine());
        QStringList reasons;
        QString reason;
        const std::optional<qint64> book = bookOf(fields, columns, findBook, reason);
        if (!reason.isEmpty())
            reasons.append(reason);
        // The reason is shared by the checks of a row, so it is cleared to keep a book's fault
        // from being listed again as the count's.
        reason.clear();
        const std::optional<int> count = countOf(RecordField(fields, columns.count), reason);
        if (!reason.isEmpty())
            reasons.append(reason);
        const MoneyReading price = ParseMoney(RecordField(fields, columns.price));
        if (!price.money)
            reasons.append(price.reason);
        std::optional<qint64> replaces;
        if (const QString lost = RecordField(fields, columns.replaces); !lost.isEmpty()) {
            bool number = false;
            replaces = lost.toLongLong(&number);
            if (!number || *replaces <= 0)
                reasons.append(QStringLiteral("«%1» в столбце Взамен не инвентарный номер").arg(lost));
        }
        // All checks run before this point, so a row with a wrong book and a wrong price reports
        // both. Each failed check leaves a reason, which is why book, count and price can be
        // dereferenced below.
        if (!reasons.isEmpty()) {
            bad.push_back({where, reasons.join(QStringLiteral("; "))});
            continue;
        }
        items.push_back({reader.RecordLine(), *book, *count, *price.money, RecordField(fields, columns.place),
                         replaces, RecordField(fields, columns.reader)});
    }
    // Tested before the empty list, so a file with only bad rows gets them listed instead of being
    // told it has none.
    if (!bad.empty())
        throw ItemsRefused(std::move(bad));
    if (items.empty())
        throw Exception(QStringLiteral("В файле партии нет ни одной строки с книгой. Партия не принята."));
    return items;
}

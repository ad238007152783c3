#include "CatalogueBooks.h"

#include "FullerRecordSchema.h"
#include "catalogue/CatalogueSchema.h"
#include "platform/data/TADOConnection.h"
#include "platform/data/postgres/PgConnection.h"
#include "platform/data/sqlite/SqliteStatement.h"
#include "platform/failure/Exception.h"

#include <QStringList>
#include <algorithm>
#include <functional>
#include <unordered_map>

namespace {

using Quote = std::function<QString(const QString &)>;

bool withDetails(const DetailsColumns &details)
{
    return std::find(details.begin(), details.end(), true) != details.end();
}

// SELECT of the key, the eight values and (where the table is there) the fuller record.
QString selectSql(const Quote &quote, const DetailsColumns &details, const QString &keyCondition)
{
    const QString main = quote(kCatalogueTable), key = quote(kKeyColumn);
    QStringList columns{QStringLiteral("m.%1").arg(key)};
    for (int i = 0; i < int(kBookColumns.size()); ++i)
        columns.append(QStringLiteral("m.%1").arg(quote(BookColumnName(i))));
    QString from = QStringLiteral("%1 m").arg(main);
    if (withDetails(details)) {
        columns.append(DetailsSelectList(details, quote, QStringLiteral("d.")));
        from += QStringLiteral(" LEFT JOIN %1 d ON d.%2 = m.%2").arg(quote(kDetailsTable), key);
    }
    return QStringLiteral("SELECT %1 FROM %2 WHERE m.%3 %4 ORDER BY m.%3")
        .arg(columns.join(u','), from, key, keyCondition);
}

// Puts one row's texts into a book; `text(i)` is column i of the SELECT above.
template <typename TextAt>
CatalogueBook bookOf(const TextAt &text, bool withDetails)
{
    CatalogueBook book;
    book.key = text(0).toLongLong();
    for (int i = 0; i < int(book.fields.size()); ++i)
        book.fields[size_t(i)] = text(i + 1);
    if (withDetails)
        for (int i = 0; i < int(kFullerColumns.size()); ++i)
            book.fuller.*kFullerColumns[size_t(i)].member = text(i + 1 + int(book.fields.size()));
    return book;
}

// The records from `key` on, or with `exactly` only the record `key`.
std::vector<CatalogueBook> readFrom(TADOConnection &connection, qint64 key, bool exactly = false)
{
    const QString op = exactly ? QStringLiteral("=") : QStringLiteral(">=");
    std::vector<CatalogueBook> books;
    if (sqlite3 *db = connection.Handle()) {
        const DetailsColumns details = FileDetailsColumns(db);
        SqliteStatement select(db, selectSql(QuoteIdentifier, details, op + QStringLiteral(" ?")));
        select.Bind(1, key);
        while (select.Step()) {
            books.push_back(bookOf(
                [&](int i) {
                    const auto value = select.Text(i);
                    return value ? QString::fromUtf8(*value) : QString();
                },
                withDetails(details)));
        }
        return books;
    }
    PgConnection *server = connection.ServerConnection();
    if (!server)
        throw EDatabaseError(QStringLiteral("Каталог не открыт."));
    const DetailsColumns details = ServerDetailsColumns(*server);
    const QByteArray since = QByteArray::number(key);
    const PgResult result =
        server->Execute(selectSql([server](const QString &n) { return server->Identifier(n); }, details,
                                  op + QStringLiteral(" $1")),
                        {QByteArrayView(since)});
    books.reserve(size_t(result.Rows()));
    for (int row = 0; row < result.Rows(); ++row)
        books.push_back(bookOf([&](int i) { return result.Text(row, i); }, withDetails(details)));
    return books;
}

} // namespace

std::vector<CatalogueBook> ReadCatalogueBooks(TADOConnection &connection, const BookSelection &selection,
                                              std::vector<qint64> *missing)
{
    if (selection.keys.empty())
        return readFrom(connection, selection.sinceKey);
    // A few keys are read one by one; many (the records of a view) in one pass over the catalogue.
    if (selection.keys.size() <= 64) {
        std::vector<CatalogueBook> chosen;
        for (qint64 key : selection.keys) {
            std::vector<CatalogueBook> one = readFrom(connection, key, true);
            if (!one.empty())
                chosen.push_back(std::move(one.front()));
            else if (missing)
                missing->push_back(key);
        }
        return chosen;
    }
    std::vector<CatalogueBook> all = readFrom(connection, 0);
    std::unordered_map<qint64, size_t> byKey;
    for (size_t i = 0; i < all.size(); ++i)
        byKey.emplace(all[i].key, i);
    std::vector<CatalogueBook> chosen;
    for (qint64 key : selection.keys) {
        const auto found = byKey.find(key);
        if (found != byKey.end())
            chosen.push_back(all[found->second]);
        else if (missing)
            missing->push_back(key);
    }
    return chosen;
}

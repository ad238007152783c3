#pragma once
// The statements both backends build alike, each naming tables and columns through its engine's
// own quoting; every Details column list comes from kFullerColumns.

#include "CatalogueBook.h"
#include "catalogue/description/FullerRecordSchema.h"

#include <QByteArray>
#include <QString>
#include <QStringList>
#include <functional>
#include <vector>

using Quote = std::function<QString(const QString &)>;

// What a part written once over both engines (the Federal list's, the stocktakings') is given by
// each backend: its quoting, a way to run a statement with its values as parameters, and whether
// the part's tables are there. Its statements mark each parameter "?"; the server's backend
// numbers them.
struct PartEngine {
    Quote quote;
    // Runs `sql` with `parameters` bound as texts, in order; every row of its answer as texts.
    std::function<std::vector<QStringList>(const QString &sql, const std::vector<QByteArray> &parameters)>
        run;
    // Whether the catalogue has the part's tables already.
    std::function<bool()> hasTables;
    // Makes the tables where the engine may (a file), or refuses with a text saying who can.
    std::function<void()> makeTables;
};

// `text` as a parameter: an empty text is bound as one, never as NULL.
inline QByteArrayView textOrEmpty(const QByteArray &text)
{
    return text.isEmpty() ? QByteArrayView("", 0) : QByteArrayView(text);
}

// Every column of Details after its key, each quoted and put after `prefix` ("d.").
QStringList FullerColumnNames(const Quote &quote, const QString &prefix = {});

// SELECT of the key, the eight values and (where the catalogue has Details, with the columns
// `details` says it has, NULL for the others) the fuller record of the books whose key meets
// `keyCondition` ("= ?", ">= $1"; every book when empty), in key order.
QString BookSelectSql(const Quote &quote, const DetailsColumns &details, const QString &keyCondition);

// The SELECT of BulkWriter::Rows(): the named columns of Main, then those of Details (NULL
// where the catalogue's Details lacks one), every book.
QString RowsSelect(const QStringList &mainColumns, const QStringList &detailsColumns,
                   const DetailsColumns &present, const Quote &quote);

// Whether the catalogue has Details at all (any of its columns).
bool AnyDetailsColumn(const DetailsColumns &details);

// Puts one row of BookSelectSql's answer into a book: `key` is its key, `text(i)` its column i.
template <typename TextAt>
CatalogueBook BookOfRow(qint64 key, const TextAt &text, bool withDetails)
{
    CatalogueBook book;
    book.key = key;
    for (int i = 0; i < int(book.fields.size()); ++i)
        book.fields[size_t(i)] = text(i + 1);
    if (withDetails)
        for (int i = 0; i < int(kFullerColumns.size()); ++i)
            book.fuller.*kFullerColumns[size_t(i)].member = text(i + 1 + int(book.fields.size()));
    return book;
}

// The fuller record's values as UTF-8, in the order of kFullerColumns.
std::vector<QByteArray> FullerUtf8(const FullerRecord &record);

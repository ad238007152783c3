#include "CatalogueColumns.h"

#include "catalogue/CatalogueSchema.h"
#include "catalogue/maintenance/Isbn.h"
#include "platform/data/Fields.h"
#include "platform/data/TADOConnection.h"
#include "platform/data/TADOTable.h"

#include <functional>

namespace {

constexpr int kIsbnColumn = 7;

// Reads the key and, when `bookColumn` is given, one book column of every record, with a table
// of its own (a table on a server always needs its key).
void readColumn(TADOConnection &connection, int bookColumn,
                const std::function<void(const QString &key, const QString &value)> &take)
{
    TADOTable table;
    table.Name = QStringLiteral("ServiceColumn");
    table.Connection = &connection;
    table.TableName = kCatalogueTable;
    table.AddField(std::make_unique<TAutoIncField>(QStringLiteral("ServiceKey"), kKeyColumn));
    if (bookColumn >= 0) {
        const BookColumn &column = kBookColumns[size_t(bookColumn)];
        table.AddField(std::make_unique<TWideStringField>(QStringLiteral("ServiceValue"),
                                                          QString::fromUtf16(column.name), column.size,
                                                          column.displayWidth));
    }
    table.Open();
    for (int row = 0; row < table.RowCount(); ++row)
        take(table.DisplayText(row, 0), bookColumn >= 0 ? table.DisplayText(row, 1) : QString());
    table.Close();
}

int keyField(const TADOTable &table)
{
    for (int f = 0; f < table.FieldCount(); ++f)
        if (table.Fields(f)->DataType() == TFieldType::ftAutoInc)
            return f;
    return -1;
}

} // namespace

std::set<QString> CatalogueIsbns(TADOConnection &connection)
{
    std::set<QString> isbns;
    readColumn(connection, kIsbnColumn, [&](const QString &, const QString &value) {
        if (const QString key = Isbn13(value); !key.isEmpty())
            isbns.insert(key);
    });
    return isbns;
}

qint64 LargestKey(TADOConnection &connection)
{
    qint64 largest = 0;
    readColumn(connection, -1,
               [&](const QString &key, const QString &) { largest = std::max(largest, key.toLongLong()); });
    return largest;
}

bool GoToFirstKeyAfter(TADOTable &table, qint64 key)
{
    const int field = keyField(table);
    int found = -1;
    qint64 smallest = 0;
    for (int row = 0; field >= 0 && row < table.RowCount(); ++row) {
        const qint64 value = table.DisplayText(row, field).toLongLong();
        if (value > key && (found < 0 || value < smallest)) {
            found = row;
            smallest = value;
        }
    }
    if (found >= 0)
        table.SetRecNo(found);
    return found >= 0;
}

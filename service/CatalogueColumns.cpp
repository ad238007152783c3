#include "CatalogueColumns.h"

#include "catalogue/CatalogueSchema.h"
#include "catalogue/maintenance/Isbn.h"
#include "platform/data/ConnectionString.h"
#include "platform/data/Fields.h"
#include "platform/data/TADOConnection.h"
#include "platform/data/TADOTable.h"

#include <QDir>
#include <functional>

namespace {

constexpr int kIsbnColumn = 7;

// Reads every value of one field, the key or a book column, with a table of its own.
void readColumn(TADOConnection &connection, std::unique_ptr<TField> field,
                const std::function<void(const QString &)> &take)
{
    TADOTable table;
    table.Name = QStringLiteral("ServiceColumn");
    table.Connection = &connection;
    table.TableName = kCatalogueTable;
    table.AddField(std::move(field));
    table.Open();
    for (int row = 0; row < table.RowCount(); ++row)
        take(table.DisplayText(row, 0));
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

QString CatalogueLocation(const TADOConnection &connection)
{
    if (!connection.Server.isEmpty())
        return connection.Server;
    return QDir::current().absoluteFilePath(ConnectionString::Parse(connection.ConnectionString).DataSource());
}

std::set<QString> CatalogueIsbns(TADOConnection &connection)
{
    std::set<QString> isbns;
    const BookColumn &isbn = kBookColumns[kIsbnColumn];
    readColumn(connection,
               std::make_unique<TWideStringField>(QStringLiteral("ServiceIsbn"), QString::fromUtf16(isbn.name),
                                                  isbn.size, isbn.displayWidth),
               [&](const QString &value) {
                   if (const QString key = Isbn13(value); !key.isEmpty())
                       isbns.insert(key);
               });
    return isbns;
}

qint64 LargestKey(TADOConnection &connection)
{
    qint64 largest = 0;
    readColumn(connection, std::make_unique<TAutoIncField>(QStringLiteral("ServiceKey"), kKeyColumn),
               [&](const QString &value) { largest = std::max(largest, value.toLongLong()); });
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

#include "ViewRecords.h"

#include "catalogue/CatalogueSchema.h"
#include "catalogue/description/FullerRecordStore.h"
#include "platform/data/Fields.h"
#include "platform/data/TADOTable.h"
#include "platform/failure/Exception.h"

#include <unordered_map>

namespace {

int fieldIndex(const TADOTable &table, const QString &name)
{
    for (int i = 0; i < table.FieldCount(); ++i)
        if (table.Fields(i)->FieldName == name)
            return i;
    throw Exception(QStringLiteral("В таблице каталога нет поля %1.").arg(name));
}

} // namespace

CatalogueBook CurrentBook(TADOTable &table, TADOConnection &connection)
{
    if (!table.Active() || table.RecordCount() == 0)
        throw Exception(QStringLiteral("В таблице нет текущей записи: откройте каталог и выберите запись."));
    CatalogueBook book;
    book.key = table.FieldByName(kKeyColumn)->AsString().toLongLong();
    if (book.key <= 0)
        throw Exception(
            QStringLiteral("Текущая запись ещё не сохранена: сохраните её и откройте окно снова."));
    for (int i = 0; i < int(book.fields.size()); ++i)
        book.fields[size_t(i)] = table.FieldByName(BookColumnName(i))->AsString();
    book.fuller = FullerRecordStore(connection).Read(book.key);
    return book;
}

std::vector<qint64> ViewKeys(TADOTable &table)
{
    std::vector<qint64> keys;
    if (!table.Active())
        return keys;
    const int key = fieldIndex(table, kKeyColumn);
    keys.reserve(size_t(table.RowCount()));
    for (int row = 0; row < table.RowCount(); ++row)
        if (const qint64 value = table.DisplayText(row, key).toLongLong(); value > 0)
            keys.push_back(value);
    return keys;
}

std::vector<CatalogueBook> BooksOf(TADOConnection &connection, const std::vector<qint64> &keys)
{
    BookSelection selection;
    selection.keys = keys;
    return ReadCatalogueBooks(connection, selection);
}

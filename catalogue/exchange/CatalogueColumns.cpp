/*
 * Reads the ISBNs and the largest key through a catalogue store opened over the caller's
 * connection, while the search for the next key walks the rows of the table it is given and moves
 * that table's current record.
 */
#include "CatalogueColumns.h"

#include "catalogue/CatalogueSchema.h"
#include "catalogue/isbn/Isbn.h"
#include "catalogue/store/CatalogueStore.h"
#include "platform/data/Fields.h"
#include "platform/data/TADOConnection.h"
#include "platform/data/TADOTable.h"

namespace {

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
    for (const QString &value :
         OpenCatalogueStore(connection)->Books().ColumnValues(BookIndex(BookField::Isbn)))
        if (const QString key = Isbn13(value); !key.isEmpty())
            isbns.insert(key);
    return isbns;
}

qint64 LargestKey(TADOConnection &connection)
{
    return OpenCatalogueStore(connection)->Books().LargestKey();
}

bool GoToFirstKeyAfter(TADOTable &table, qint64 key)
{
    const int field = keyField(table);
    int found = -1;
    qint64 smallest = 0;
    // No row order is assumed, so the scan runs to the end: with key 4 and rows 9, 4, 7 it takes
    // 9, then 7. Without an auto-increment field nothing is scanned and the current record stays.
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

#include "SqliteSnapshotReader.h"

#include "RecordStore.h"
#include "SqliteStatement.h"

#include <QFileInfo>
#include <algorithm>
#include <array>
#include <sqlite3.h>

QString SqliteSnapshotReader::selectSql(int maxRecords) const
{
    QStringList names;
    for (const QString &column : columns_)
        names.append(QuoteIdentifier(column));
    QString sql = QStringLiteral("SELECT rowid, %1 FROM %2").arg(names.join(u','), QuoteIdentifier(table_));
    if (maxRecords > 0)
        sql += QStringLiteral(" LIMIT %1").arg(maxRecords);
    return sql;
}

// The file's size is a good bound for the text it holds; reserving it up front spares the
// arena's growth from copying a large catalogue several times over.
size_t SqliteSnapshotReader::expectedTextBytes() const
{
    const char *file = sqlite3_db_filename(db_, "main");
    if (!file || !*file)
        return 0;
    return size_t(std::max<qint64>(0, QFileInfo(QString::fromUtf8(file)).size()));
}

void SqliteSnapshotReader::Read(RecordStore &store, int maxRecords) const
{
    SqliteStatement select(db_, selectSql(maxRecords));
    const int fieldCount = int(columns_.size());
    store = RecordStore(fieldCount);
    store.Reserve(0, expectedTextBytes());
    std::vector<std::optional<QByteArrayView>> values(static_cast<size_t>(fieldCount));
    std::vector<std::array<char, 24>> numbers(static_cast<size_t>(fieldCount));
    while (select.Step()) {
        for (int f = 0; f < fieldCount; ++f)
            values[size_t(f)] = select.TextOf(f + 1, numbers[size_t(f)]);
        store.Append(select.Int(0), values);
    }
}

#include "SqliteTableEngine.h"

#include "SqliteSnapshotReader.h"
#include "SqliteStatement.h"
#include "platform/data/TADOConnection.h"
#include "platform/data/snapshot/RecordStore.h"
#include "platform/failure/Exception.h"

#include <sqlite3.h>

QString SqliteTableEngine::column(int index) const
{
    return QuoteIdentifier(definition_.columns[index]);
}

QString SqliteTableEngine::table() const
{
    return QuoteIdentifier(definition_.table);
}

// SQLite compares the open file with what its path names now.
void SqliteTableEngine::refuseReplacedFile() const
{
    int moved = 0;
    if (connection_.Handle() &&
        sqlite3_file_control(connection_.Handle(), "main", SQLITE_FCNTL_HAS_MOVED, &moved) == SQLITE_OK &&
        moved)
        throw EDatabaseError(connection_.FileReplacedText);
}

void SqliteTableEngine::rethrowStoreFailure() const
{
    refuseReplacedFile();
    throw;
}

sqlite3 *SqliteTableEngine::db() const
{
    if (!connection_.Handle())
        throw EDatabaseError(QStringLiteral("the connection to the database file is closed"));
    return connection_.Handle();
}

std::vector<EngineColumn> SqliteTableEngine::Columns()
{
    SqliteStatement columns(db(), QStringLiteral("SELECT * FROM %1 LIMIT 0").arg(table()));
    std::vector<EngineColumn> result;
    for (int c = 0; c < columns.ColumnCount(); ++c)
        result.push_back({columns.ColumnName(c), ClassifyDeclaredType(columns.DeclaredType(c))});
    return result;
}

void SqliteTableEngine::ReadSnapshot(RecordStore &store, int maxRecords)
{
    SqliteSnapshotReader(db(), definition_.table, definition_.columns).Read(store, maxRecords);
}

bool SqliteTableEngine::ReadOnly() const
{
    return !connection_.Handle() || sqlite3_db_readonly(connection_.Handle(), "main") == 1;
}

// The WHERE clause holds the changed columns' values as read, so a record that another program
// changed or deleted in between matches nothing and the store is refused.
void SqliteTableEngine::Update(std::int64_t rowId, const std::vector<int> &columns,
                               const RecordValueViews &newValues, const RecordValueViews &oldValues)
try {
    refuseReplacedFile();
    if (columns.empty())
        return;
    QStringList assignments, checks;
    for (int c : columns) {
        assignments.append(QStringLiteral("%1=?").arg(column(c)));
        checks.append(QStringLiteral("%1 IS ?").arg(column(c)));
    }
    sqlite3 *const handle = db();
    SqliteTransaction transaction(handle);
    SqliteStatement update(handle,
                           QStringLiteral("UPDATE %1 SET %2 WHERE rowid=? AND %3")
                               .arg(table(), assignments.join(u','), checks.join(QStringLiteral(" AND "))));
    int parameter = 1;
    for (const auto &value : newValues)
        update.Bind(parameter++, value);
    update.Bind(parameter++, qint64(rowId));
    for (const auto &value : oldValues)
        update.Bind(parameter++, value);
    update.Step();
    if (sqlite3_changes(handle) != 1)
        throw EDatabaseError(StoreConflictText());
    transaction.Commit();
} catch (const EDatabaseError &) {
    rethrowStoreFailure();
}

// The record as stored is read back in the same transaction, so the snapshot holds what the
// database made of it.
StoredRecord SqliteTableEngine::Insert(const std::vector<int> &columns, const RecordValueViews &values)
try {
    refuseReplacedFile();
    QStringList names, marks;
    for (int c : columns) {
        names.append(column(c));
        marks.append(QStringLiteral("?"));
    }
    const QString sql = names.isEmpty() ? QStringLiteral("INSERT INTO %1 DEFAULT VALUES").arg(table())
                                        : QStringLiteral("INSERT INTO %1 (%2) VALUES (%3)")
                                              .arg(table(), names.join(u','), marks.join(u','));

    sqlite3 *const handle = db();
    SqliteTransaction transaction(handle);
    SqliteStatement insert(handle, sql);
    for (size_t i = 0; i < values.size(); ++i)
        insert.Bind(int(i) + 1, values[i]);
    insert.Step();

    StoredRecord stored;
    stored.rowId = sqlite3_last_insert_rowid(handle);
    QStringList all;
    for (int c = 0; c < definition_.columns.size(); ++c)
        all.append(column(c));
    SqliteStatement readBack(handle,
                             QStringLiteral("SELECT %1 FROM %2 WHERE rowid=?").arg(all.join(u','), table()));
    readBack.Bind(1, qint64(stored.rowId));
    if (!readBack.Step())
        throw EDatabaseError(StoreConflictText());
    for (int c = 0; c < definition_.columns.size(); ++c) {
        const auto v = readBack.Text(c);
        stored.values.push_back(v ? std::optional<QByteArray>(v->toByteArray()) : std::nullopt);
    }
    transaction.Commit();
    return stored;
} catch (const EDatabaseError &) {
    rethrowStoreFailure();
}

void SqliteTableEngine::Delete(std::int64_t rowId, const RecordValueViews &values)
try {
    refuseReplacedFile();
    QStringList checks;
    for (int c = 0; c < definition_.columns.size(); ++c)
        checks.append(QStringLiteral("%1 IS ?").arg(column(c)));
    sqlite3 *const handle = db();
    SqliteTransaction transaction(handle);
    SqliteStatement erase(handle, QStringLiteral("DELETE FROM %1 WHERE rowid=? AND %2")
                                      .arg(table(), checks.join(QStringLiteral(" AND "))));
    erase.Bind(1, qint64(rowId));
    for (size_t c = 0; c < values.size(); ++c)
        erase.Bind(int(c) + 2, values[c]);
    erase.Step();
    if (sqlite3_changes(handle) != 1)
        throw EDatabaseError(StoreConflictText());
    transaction.Commit();
} catch (const EDatabaseError &) {
    rethrowStoreFailure();
}

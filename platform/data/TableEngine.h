#pragma once
// What the table component needs of a database engine, and nothing more: the columns of one
// table, its records read whole into a snapshot, whether it accepts changes, and the store of one
// record at a time, each its own transaction with an optimistic check. The engine's own failure
// texts (a refusal, a lock that was not released in time) reach the caller unchanged.

#include "ColumnTypes.h"

#include <QByteArray>
#include <QByteArrayView>
#include <QString>
#include <QStringList>
#include <cstdint>
#include <memory>
#include <optional>
#include <vector>

class ChangeFeed;
class RecordStore;
struct ChangeCounter;

// One record's values as UTF-8, one per column of the table definition; nullopt for no value.
using RecordValues = std::vector<std::optional<QByteArray>>;
using RecordValueViews = std::vector<std::optional<QByteArrayView>>;

// The table as the component reads it: its name and the columns of its persistent fields.
struct TableDefinition {
    QString table;
    QStringList columns;
    int keyColumn = -1; // the auto-numbered column that identifies a record, -1 for none
};

struct EngineColumn {
    QString name;
    ColumnType type;
};

struct StoredRecord {
    std::int64_t rowId = 0;
    RecordValues values; // every column, as the database holds them after the store
};

// The refusal of a store or delete whose record another program changed or deleted after the
// snapshot was read.
QString StoreConflictText();

class TableEngine {
public:
    virtual ~TableEngine() = default;

    // Every column of the table, as the engine declares it; fails with the engine's text when
    // the table cannot be read.
    virtual std::vector<EngineColumn> Columns() = 0;

    // Reads every record (at most `maxRecords` when positive) into a new `store` with one value
    // per column of the definition, in the order the engine delivers them.
    virtual void ReadSnapshot(RecordStore &store, int maxRecords) = 0;

    // Whether the engine refuses every change to the table (a read-only file, a reading role).
    virtual bool ReadOnly() const = 0;

    // Writes `newValues` into the columns `columns` of record `rowId`, provided they still
    // hold `oldValues`; otherwise nothing is written and StoreConflictText() is raised.
    virtual void Update(std::int64_t rowId, const std::vector<int> &columns,
                        const RecordValueViews &newValues, const RecordValueViews &oldValues) = 0;

    // Adds a record with `values` in `columns` (the rest empty); the database assigns its key.
    virtual StoredRecord Insert(const std::vector<int> &columns, const RecordValueViews &values) = 0;

    // Deletes record `rowId`, provided every column still holds `values`; otherwise nothing is
    // deleted and StoreConflictText() is raised.
    virtual void Delete(std::int64_t rowId, const RecordValueViews &values) = 0;

    // A feed of the changes other programs store in the table, counted by `counter`, marked
    // now: opened before the snapshot is read, it misses none after it. Null where the engine
    // or the database keeps no such counter (a file, a server catalogue made before it had one,
    // a counter that cannot be read); the table then works without live changes.
    virtual std::unique_ptr<ChangeFeed> OpenChangeFeed(const ChangeCounter &counter);
};

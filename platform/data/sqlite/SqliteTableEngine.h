#pragma once
// The table engine over a SQLite file: records are identified by their rowid, each store is a
// BEGIN IMMEDIATE transaction that waits out other programs' locks for the connection's busy
// timeout, and the optimistic check is a WHERE clause holding the values as they were read.

#include "platform/data/TableEngine.h"

struct sqlite3;
class TADOConnection;

class SqliteTableEngine : public TableEngine {
public:
    // The connection's handle is taken afresh for each call: the connection may be closed and
    // opened again while the table stays open.
    SqliteTableEngine(const TADOConnection &connection, TableDefinition definition)
        : connection_(connection), definition_(std::move(definition))
    {
    }

    std::vector<EngineColumn> Columns() override;
    void ReadSnapshot(RecordStore &store, int maxRecords) override;
    bool ReadOnly() const override;
    void Update(std::int64_t rowId, const std::vector<int> &columns, const RecordValueViews &newValues,
                const RecordValueViews &oldValues) override;
    StoredRecord Insert(const std::vector<int> &columns, const RecordValueViews &values) override;
    void Delete(std::int64_t rowId, const RecordValueViews &values) override;

private:
    // A file replaced under the connection (restored from a backup, another file renamed over
    // it) takes no change, and SQLite's "attempt to write a readonly database" would read as a
    // read-only file: each store is refused with the connection's FileReplacedText instead,
    // before it starts and when SQLite refuses it.
    void refuseReplacedFile() const;
    [[noreturn]] void rethrowStoreFailure() const;

    QString column(int index) const;
    QString table() const;
    sqlite3 *db() const;

    const TADOConnection &connection_;
    TableDefinition definition_;
};

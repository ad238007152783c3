#pragma once
// The table engine over a SQLite file: records are identified by their rowid, each store is a
// BEGIN IMMEDIATE transaction that waits out other programs' locks for the connection's busy
// timeout, and the optimistic check is a WHERE clause holding the values as they were read.

#include "TableEngine.h"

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
    QString column(int index) const;
    QString table() const;
    sqlite3 *db() const;

    const TADOConnection &connection_;
    TableDefinition definition_;
};

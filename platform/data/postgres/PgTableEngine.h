#pragma once
// The table engine over a PostgreSQL server: records are identified by their key column (an
// identity column the server numbers, declared unique, or the table is refused at opening), each
// store is one statement in a transaction of its own that changes one record or nothing, and
// the optimistic check is a WHERE clause holding the values as they were read. A store that
// waits for another's row lock longer than lock_timeout is refused with the server's text.

#include "platform/data/TableEngine.h"

class PgConnection;
class TADOConnection;

class PgTableEngine : public TableEngine {
public:
    // The server connection is taken afresh for each call: the connection component may be
    // closed and opened again while the table stays open.
    PgTableEngine(const TADOConnection &connection, TableDefinition definition);

    std::vector<EngineColumn> Columns() override;
    void ReadSnapshot(RecordStore &store, int maxRecords) override;
    bool ReadOnly() const override { return readOnly_; }
    void Update(std::int64_t rowId, const std::vector<int> &columns, const RecordValueViews &newValues,
                const RecordValueViews &oldValues) override;
    StoredRecord Insert(const std::vector<int> &columns, const RecordValueViews &values) override;
    void Delete(std::int64_t rowId, const RecordValueViews &values) override;
    std::unique_ptr<ChangeFeed> OpenChangeFeed(const ChangeCounter &counter) override;

private:
    QString column(int index) const;
    QString table() const;
    QString key() const;
    bool mayChange();
    void requireUniqueKey();
    void changeOneRecord(bool deleting, std::int64_t rowId, const QString &sql,
                         const RecordValueViews &parameters);
    PgConnection &server() const;
    template <class Store>
    auto storing(bool deleting, Store store);

    const TADOConnection &connection_;
    TableDefinition definition_;
    bool readOnly_ = true;
};

#pragma once
// Adds records to a catalogue inside one transaction, so an import stores all its rows or none.
// Each record is stored in composed Unicode form (NFC) and held to the catalogue's column sizes
// before the database sees it.

#include "ImportTypes.h"
#include "platform/data/SqliteStatement.h"
#include "platform/data/TADOConnection.h"

#include <memory>

class CatalogueWriter {
public:
    // Opens the catalogue at `path` as the program does, refusing what the program would refuse
    // (a missing or foreign file, a table Main it cannot open), and starts the transaction.
    explicit CatalogueWriter(const QString &path);
    ~CatalogueWriter(); // rolls back what was added unless Commit() ran

    // Adds one record; returns an empty string, or why the record does not fit (a value longer
    // than its column, or the database's refusal), in which case nothing of it is stored.
    QString Add(const BookValues &values);
    // The same with the record's key given, for a copy that keeps the keys of its source.
    QString AddWithKey(qint64 key, const BookValues &values);
    // Stores what was added. A further Add starts a new transaction, so a caller may store
    // record by record, holding the write lock only while each is added.
    void Commit();

    // Every value of book column `column` (0 for УДК ... 7 for ISBN) stored so far, this
    // transaction's included; empty values are left out.
    QStringList ColumnValues(int column) const;

private:
    TADOConnection connection_;
    std::unique_ptr<SqliteTransaction> transaction_;
    std::unique_ptr<SqliteStatement> insert_;
    std::unique_ptr<SqliteStatement> insertWithKey_;

    void begin();
    QString add(SqliteStatement &insert, int firstValue, const BookValues &values);
};

// The bulk writer of a catalogue file: one transaction of its store (BEGIN IMMEDIATE) at a
// time, begun on the first record after the writer was opened or last committed.

#include "FileCatalogueStore.h"
#include "StoreSql.h"
#include "catalogue/CatalogueSchema.h"
#include "catalogue/description/FullerRecordSchema.h"
#include "platform/data/sqlite/SqliteConnection.h"
#include "platform/data/sqlite/SqliteStatement.h"
#include "platform/failure/Exception.h"

#include <memory>

namespace {

QString insertStatement(bool withKey)
{
    QStringList names, marks;
    if (withKey) {
        names.append(QuoteIdentifier(kKeyColumn));
        marks.append(QStringLiteral("?"));
    }
    for (int c = 0; c < int(kBookColumns.size()); ++c) {
        names.append(QuoteIdentifier(BookColumnName(c)));
        marks.append(QStringLiteral("?"));
    }
    return QStringLiteral("INSERT INTO %1 (%2) VALUES (%3)")
        .arg(QuoteIdentifier(kCatalogueTable), names.join(u','), marks.join(u','));
}

QString detailsInsertStatement()
{
    QStringList names{QuoteIdentifier(kKeyColumn)}, marks{QStringLiteral("?")};
    for (int c = 0; c < int(kFullerColumns.size()); ++c) {
        names.append(QuoteIdentifier(FullerColumnName(c)));
        marks.append(QStringLiteral("?"));
    }
    return QStringLiteral("INSERT INTO %1 (%2) VALUES (%3)")
        .arg(QuoteIdentifier(kDetailsTable), names.join(u','), marks.join(u','));
}

class FileBulkWriter : public BulkWriter {
public:
    FileBulkWriter(CatalogueStore &store, sqlite3 *db) : BulkWriter(store), db_(db) { begin(); }

    ~FileBulkWriter() override
    {
        // The statements and the transaction end before the connection closes.
        endTransaction();
    }

    QString Insert(std::optional<qint64> key, const BookValuesUtf8 &values,
                   const FullerValuesUtf8 &fuller) override
    {
        begin();
        std::unique_ptr<SqliteStatement> &insert = key ? insertWithKey_ : insert_;
        if (!insert)
            insert = std::make_unique<SqliteStatement>(db_, insertStatement(key.has_value()));
        int first = 1;
        if (key)
            insert->Bind(first++, *key);
        for (size_t c = 0; c < values.size(); ++c)
            insert->Bind(int(c) + first,
                         values[c].isEmpty() ? std::nullopt : std::optional<QByteArrayView>(values[c]));
        QString refusal = step(*insert);
        if (!refusal.isEmpty())
            return refusal;
        const qint64 added = SqliteLastInsertedRow(db_);
        if (AnyFullerValue(fuller)) {
            refusal = insertDetails(added, fuller);
            if (!refusal.isEmpty()) {
                removeRecord(added);
                return refusal;
            }
        }
        lastKey_ = added;
        return {};
    }

    void Commit() override
    {
        insert_.reset();
        insertWithKey_.reset();
        insertDetails_.reset();
        if (transaction_)
            transaction_->Commit();
        transaction_.reset();
    }

    std::vector<QStringList> Rows(const QStringList &mainColumns, const QStringList &detailsColumns) override
    {
        begin();
        const QString sql = RowsSelect(mainColumns, detailsColumns, FileDetailsColumns(db_), QuoteIdentifier);
        SqliteStatement select(db_, sql);
        std::vector<QStringList> rows;
        const int width = int(mainColumns.size() + detailsColumns.size());
        while (select.Step()) {
            QStringList row;
            for (int c = 0; c < width; ++c) {
                const std::optional<QByteArrayView> text = select.Text(c);
                row.append(text ? QString::fromUtf8(*text) : QString());
            }
            rows.push_back(row);
        }
        return rows;
    }

private:
    // Runs an insert; returns the refusal of a rule of the database (the statement undoes only
    // itself, and the transaction with the rows before it stays). Any other failure throws.
    QString step(SqliteStatement &statement)
    {
        QString refusal;
        try {
            statement.Step();
        } catch (const EDatabaseError &failure) {
            if (!SqliteFailedOnConstraint(db_))
                throw;
            refusal = failure.Message();
        }
        statement.Reset();
        return refusal;
    }

    QString insertDetails(qint64 key, const FullerValuesUtf8 &fuller)
    {
        if (!insertDetails_) {
            // A catalogue made before the fuller record gets its table inside this transaction.
            CreateFileDetails(db_);
            insertDetails_ = std::make_unique<SqliteStatement>(db_, detailsInsertStatement());
        }
        insertDetails_->Bind(1, key);
        for (size_t c = 0; c < fuller.size(); ++c)
            insertDetails_->Bind(int(c) + 2, fuller[c].isEmpty() ? std::nullopt
                                                                 : std::optional<QByteArrayView>(fuller[c]));
        return step(*insertDetails_);
    }

    // The record whose fuller record was refused goes again, so that it costs only itself.
    void removeRecord(qint64 key)
    {
        SqliteStatement remove(db_, QStringLiteral("DELETE FROM %1 WHERE %2 = ?")
                                        .arg(QuoteIdentifier(kCatalogueTable), QuoteIdentifier(kKeyColumn)));
        remove.Bind(1, key);
        remove.Step();
    }

    // BEGIN IMMEDIATE waits out other writers and then holds the file's write lock, so what
    // ColumnValues reads stays true until the records are stored.
    void begin() override
    {
        if (!transaction_)
            transaction_ = store_.Begin();
    }

    void endTransaction()
    {
        insert_.reset();
        insertWithKey_.reset();
        insertDetails_.reset();
        transaction_.reset();
    }

    sqlite3 *db_;
    std::unique_ptr<StoreTransaction> transaction_;
    std::unique_ptr<SqliteStatement> insert_;
    std::unique_ptr<SqliteStatement> insertWithKey_;
    std::unique_ptr<SqliteStatement> insertDetails_;
};

} // namespace

std::unique_ptr<BulkWriter> OpenFileBulkWriter(CatalogueStore &store, sqlite3 *db)
{
    return std::make_unique<FileBulkWriter>(store, db);
}

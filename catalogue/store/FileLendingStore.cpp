// The readers and loans in a catalogue file: their tables (FileLendingDdl), made with the
// accounts' where missing by the first reader stored, and the shared statements run on the
// file's handle.

#include "FileCatalogueStore.h"
#include "LendingTables.h"
#include "catalogue/LendingSchema.h"
#include "platform/data/sqlite/SqliteConnection.h"
#include "platform/data/sqlite/SqliteStatement.h"

namespace {

// Supplies what EngineLending needs to work on a file: the engine's functions and the tests for
// the tables. The statements themselves are in LendingTables.cpp. The engine's `forUpdate` is not
// set here, as SQLite has no SELECT ... FOR UPDATE.
class FileLending : public EngineLending {
public:
    explicit FileLending(sqlite3 *db) : db_(db)
    {
        engine_.quote = QuoteIdentifier;
        engine_.mark = [](int number) { return QStringLiteral("?%1").arg(number); };
        engine_.dateText = [](const QString &column) { return column; };
        engine_.run = [this](const QString &sql, const LendingValues &values,
                             const std::function<void(const LendingRow &)> &row) {
            SqliteStatement statement(db_, sql);
            for (int i = 0; i < int(values.size()); ++i) {
                const std::optional<QByteArray> &value = values[size_t(i)];
                statement.Bind(i + 1, value ? std::optional<QByteArrayView>(*value) : std::nullopt);
            }
            const LendingRow value = [&statement](int column) -> std::optional<QString> {
                const std::optional<QByteArrayView> text = statement.Text(column);
                return text ? std::optional<QString>(QString::fromUtf8(*text)) : std::nullopt;
            };
            // Steps to the end even when no callback is given, so one function serves selects,
            // plain writes and INSERT ... RETURNING. Calling an empty std::function would throw,
            // hence the test.
            while (statement.Step())
                if (row)
                    row(value);
            // The count has a meaning only after a statement that writes; callers that select
            // ignore it.
            return SqliteChangedRows(db_);
        };
        engine_.failedOnUnique = [this] { return SqliteFailedOnUniqueKey(db_); };
    }

    bool HasLending() override
    {
        SqliteStatement find(db_,
                             QStringLiteral("SELECT 1 FROM sqlite_master WHERE type = 'table' AND name = ?"));
        const QByteArray name = kLoansTable.toUtf8();
        find.Bind(1, QByteArrayView(name));
        return find.Step();
    }
    bool MayLend() override { return true; }

protected:
    bool Readable() override { return HasLending(); }
    void RequireTables() override
    {
        // The loans table stands for all the lending tables: where it exists, nothing is created.
        if (!HasLending())
            CreateFileLending(db_);
    }

private:
    sqlite3 *db_;
};

} // namespace

void CreateFileLending(sqlite3 *db)
{
    // The accounts' tables come first because the lending tables refer to them.
    CreateFileAccounts(db);
    SqliteExecute(db, FileLendingDdl());
}

std::unique_ptr<LendingStore> OpenFileLending(sqlite3 *db)
{
    return std::make_unique<FileLending>(db);
}

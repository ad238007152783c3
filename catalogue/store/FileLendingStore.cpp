// The readers and loans in a catalogue file: their tables (FileLendingDdl), made with the
// accounts' where missing by the first reader stored, and the shared statements run on the
// file's handle.

#include "FileCatalogueStore.h"
#include "LendingTables.h"
#include "catalogue/LendingSchema.h"
#include "platform/data/sqlite/SqliteConnection.h"
#include "platform/data/sqlite/SqliteStatement.h"

namespace {

class FileLending : public LendingStore {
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
            while (statement.Step())
                if (row)
                    row(value);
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
    std::vector<Reader> Readers() override
    {
        return HasLending() ? ReadReaderRows(engine_) : std::vector<Reader>{};
    }
    std::vector<Loan> Loans() override { return HasLending() ? ReadLoanRows(engine_) : std::vector<Loan>{}; }
    std::vector<Reader> AddReaders(const std::vector<Reader> &readers) override
    {
        requireTables();
        return AddReaderRows(engine_, readers);
    }
    void WriteReader(const Reader &reader) override
    {
        requireTables();
        WriteReaderRow(engine_, reader);
    }
    void DeleteReader(qint64 id) override
    {
        requireTables();
        DeleteReaderRow(engine_, id);
    }
    qint64 AddLoan(const Loan &loan) override
    {
        requireTables();
        return AddLoanRow(engine_, loan);
    }
    void WriteReturn(const Loan &loan) override
    {
        requireTables();
        WriteReturnRow(engine_, loan);
    }

private:
    void requireTables()
    {
        if (!HasLending())
            CreateFileLending(db_);
    }

    sqlite3 *db_;
    LendingEngine engine_;
};

} // namespace

void CreateFileLending(sqlite3 *db)
{
    CreateFileAccounts(db);
    SqliteExecute(db, FileLendingDdl());
}

std::unique_ptr<LendingStore> OpenFileLending(sqlite3 *db)
{
    return std::make_unique<FileLending>(db);
}

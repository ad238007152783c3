// The accounts in a catalogue file: their tables (FileAccountsDdl), made by `create` or else by
// the first receipt, and the shared statements run on the file's handle.

#include "AccountsTables.h"
#include "FileCatalogueStore.h"
#include "catalogue/AccountsSchema.h"
#include "platform/data/sqlite/SqliteConnection.h"
#include "platform/data/sqlite/SqliteStatement.h"
#include "platform/failure/Exception.h"

namespace {

// The presence of one table, kCopiesTable, stands for the whole set of accounts tables. The name
// is kept in a local because Bind is given only a view of its bytes, which must live until Step
// has run.
bool fileHasAccounts(sqlite3 *db)
{
    SqliteStatement find(db, QStringLiteral("SELECT 1 FROM sqlite_master WHERE type = 'table' AND name = ?"));
    const QByteArray name = kCopiesTable.toUtf8();
    find.Bind(1, QByteArrayView(name));
    return find.Step();
}

class FileAccounts : public AccountsStore {
public:
    explicit FileAccounts(sqlite3 *db) : db_(db)
    {
        // The functions below capture `this`, so the object must stay at one address while the
        // engine is in use. OpenFileAccounts builds it on the heap, and it should not be copied or
        // moved.
        engine_.quote = QuoteIdentifier;
        engine_.mark = [](int number) { return QStringLiteral("?%1").arg(number); };
        engine_.dateText = [](const QString &column) { return column; };
        engine_.select = [this](const QString &sql, const std::function<void(const RowValue &)> &row) {
            SqliteStatement select(db_, sql);
            // Reads from the row `select` stands on at the moment, so a callback must take what it
            // needs before it returns. NULL comes back as no value and stays distinct from an
            // empty text.
            const RowValue value = [&select](int column) -> std::optional<QString> {
                const std::optional<QByteArrayView> text = select.Text(column);
                return text ? std::optional<QString>(QString::fromUtf8(*text)) : std::nullopt;
            };
            while (select.Step())
                row(value);
        };
        engine_.run = [this](const QString &sql, const Values &values) {
            SqliteStatement statement(db_, sql);
            for (int i = 0; i < int(values.size()); ++i) {
                const std::optional<QByteArray> &value = values[size_t(i)];
                // Marks count from 1 and the vector from 0: values[0] goes to ?1. A missing value
                // is bound as NULL.
                statement.Bind(i + 1, value ? std::optional<QByteArrayView>(*value) : std::nullopt);
            }
            try {
                statement.Step();
            } catch (const EDatabaseError &) {
                // The connection is asked why the statement failed, so this must come before
                // anything else runs on the handle.
                if (SqliteFailedOnUniqueKey(db_))
                    throw EDatabaseError(NumberTakenText());
                throw;
            }
            return SqliteChangedRows(db_);
        };
    }

    bool HasAccounts() override { return fileHasAccounts(db_); }
    bool MayReadAccounts() override { return true; }
    AccountsSnapshot Read() override
    {
        // Reading makes no tables: a file without accounts gives an empty snapshot and stays
        // unchanged.
        return HasAccounts() ? ReadAccountsTables(engine_) : AccountsSnapshot{};
    }
    void WriteReceipt(const PlannedReceipt &receipt) override
    {
        CreateFileAccounts(db_);
        WriteReceiptRows(engine_, receipt);
    }
    void WriteAct(const Act &act) override
    {
        CreateFileAccounts(db_);
        WriteActRows(engine_, act);
    }
    void WriteAll(const AccountsSnapshot &accounts) override
    {
        CreateFileAccounts(db_);
        WriteAccountsRows(engine_, accounts);
    }
    void WriteCopyPlace(qint64 inventory, const QString &place, const QString &note) override
    {
        CreateFileAccounts(db_);
        WriteCopyPlaceRow(engine_, inventory, place, note);
    }

private:
    sqlite3 *db_;
    AccountsEngine engine_;
};

} // namespace

// Each write above calls this first, so it has to be harmless on a file that has the tables
// already.
void CreateFileAccounts(sqlite3 *db)
{
    SqliteExecute(db, FileAccountsDdl());
}

std::unique_ptr<AccountsStore> OpenFileAccounts(sqlite3 *db)
{
    return std::make_unique<FileAccounts>(db);
}

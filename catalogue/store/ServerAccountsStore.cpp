// The accounts on a server: the shared statements run on the store's connection. A catalogue
// made before the accounts existed gets their tables on the first receipt, as far as the role
// may make them; otherwise the refusal says who can.

#include "AccountsTables.h"
#include "ServerCatalogueStore.h"
#include "catalogue/ServerSchema.h"
#include "platform/data/postgres/PgConnection.h"
#include "platform/failure/Exception.h"

namespace {

// The server's code for a row refused by a unique index.
const QString kUniqueViolation = QStringLiteral("23505");

class ServerAccounts : public AccountsStore {
public:
    // The lambdas capture `this`, so the engine works only while this object stays at its address.
    explicit ServerAccounts(PgConnection &c) : c_(c)
    {
        engine_.quote = [this](const QString &name) { return c_.Identifier(name); };
        engine_.mark = [](int number) { return QStringLiteral("$%1").arg(number); };
        // to_char fixes the form whatever the session's DateStyle: 5 March 2024 reads as
        // 2024-03-05.
        engine_.dateText = [](const QString &column) {
            return QStringLiteral("to_char(%1, 'YYYY-MM-DD')").arg(column);
        };
        // The whole result is fetched before the first row is handed over. Each value is copied
        // into a QString while the result still lives, and a NULL arrives as nullopt, distinct
        // from an empty text.
        engine_.select = [this](const QString &sql, const std::function<void(const RowValue &)> &row) {
            const PgResult result = c_.Execute(sql);
            for (int at = 0; at < result.Rows(); ++at)
                row([&](int column) -> std::optional<QString> {
                    const std::optional<QByteArrayView> value = result.Value(at, column);
                    return value ? std::optional<QString>(QString::fromUtf8(*value)) : std::nullopt;
                });
        };
        engine_.run = [this](const QString &sql, const Values &values) {
            // The parameters are views into `values`, which outlives the call, so nothing is
            // copied; a missing value is sent as NULL.
            std::vector<std::optional<QByteArrayView>> parameters;
            for (const std::optional<QByteArray> &value : values)
                parameters.push_back(value ? std::optional<QByteArrayView>(*value) : std::nullopt);
            try {
                return c_.Execute(sql, parameters).AffectedRows();
            } catch (const EDatabaseError &) {
                // The state belongs to the connection's last failure, so it is read before another
                // statement runs. Only 23505 becomes the number-taken text; a different failure
                // goes on unchanged.
                if (c_.LastFailureState() == kUniqueViolation)
                    throw EDatabaseError(NumberTakenText());
                throw;
            }
        };
    }

    // The copies table alone stands for the whole set here.
    bool HasAccounts() override { return ServerHasTable(c_, kCopiesTable); }
    bool MayReadAccounts() override
    {
        // has_table_privilege parses its text as an SQL name, so the name is quoted first;
        // unquoted capitals would be folded to lower case. PostgreSQL raises an error for a table
        // that does not exist instead of answering false.
        const QByteArray batches = c_.Identifier(kBatchesTable).toUtf8();
        return c_.Execute(QStringLiteral("SELECT has_table_privilege($1::text, 'SELECT')"),
                          {QByteArrayView(batches)})
                   .Text(0, 0) == u"t";
    }
    AccountsSnapshot Read() override
    {
        return HasAccounts() ? ReadAccountsTables(engine_) : AccountsSnapshot{};
    }
    void WriteReceipt(const PlannedReceipt &receipt) override
    {
        requireAccounts();
        WriteReceiptRows(engine_, receipt);
    }
    void WriteAct(const Act &act) override
    {
        requireAccounts();
        WriteActRows(engine_, act);
    }
    void WriteAll(const AccountsSnapshot &accounts) override
    {
        requireAccounts();
        WriteAccountsRows(engine_, accounts);
    }
    void WriteCopyPlace(qint64 inventory, const QString &place, const QString &note) override
    {
        requireAccounts();
        WriteCopyPlaceRow(engine_, inventory, place, note);
    }

private:
    // Each write calls this before its first row, so a refusal here comes before any of that
    // write's rows. Where the copies table exists, it returns without touching the other four.
    void requireAccounts()
    {
        if (HasAccounts())
            return;
        try {
            for (const QString &table :
                 {kBatchesTable, kActsTable, kCopiesTable, kActCopiesTable, kReplacementsTable})
                ApplyServerTable(c_, table);
        } catch (const Exception &refused) {
            throw EDatabaseError(
                QStringLiteral("На сервере ещё нет таблиц учёта экземпляров, и создать их не "
                               "удалось: %1. Ничего не сохранено; попросите администратора "
                               "выполнить tomariy-catalogue server-upgrade для этой базы данных.")
                    .arg(refused.Message()));
        }
    }

    // Borrowed, not owned: the connection must outlive this store.
    PgConnection &c_;
    AccountsEngine engine_;
};

} // namespace

std::unique_ptr<AccountsStore> OpenServerAccounts(PgConnection &c)
{
    return std::make_unique<ServerAccounts>(c);
}

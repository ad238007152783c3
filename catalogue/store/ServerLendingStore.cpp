// The readers and loans on a server: the shared statements run on the store's connection. Their
// tables are made by server-init and server-upgrade; a catalogue made before them gets them on
// the first reader stored where the role may make them, else the refusal says who can.

#include "LendingTables.h"
#include "ServerCatalogueStore.h"
#include "catalogue/AccountsSchema.h"
#include "catalogue/CatalogueSchema.h"
#include "catalogue/LendingSchema.h"
#include "catalogue/ServerSchema.h"
#include "platform/data/postgres/PgConnection.h"
#include "platform/failure/Exception.h"

namespace {

// The server's code for a row refused by a unique index.
const QString kUniqueViolation = QStringLiteral("23505");

class ServerLending : public EngineLending {
public:
    explicit ServerLending(PgConnection &c) : c_(c)
    {
        engine_.quote = [this](const QString &name) { return c_.Identifier(name); };
        engine_.mark = [](int number) { return QStringLiteral("$%1").arg(number); };
        engine_.dateText = [](const QString &column) {
            return QStringLiteral("to_char(%1, 'YYYY-MM-DD')").arg(column);
        };
        engine_.forUpdate = QStringLiteral(" FOR UPDATE");
        engine_.run = [this](const QString &sql, const LendingValues &values,
                             const std::function<void(const LendingRow &)> &row) {
            std::vector<std::optional<QByteArrayView>> parameters;
            for (const std::optional<QByteArray> &value : values)
                parameters.push_back(value ? std::optional<QByteArrayView>(*value) : std::nullopt);
            const PgResult result = c_.Execute(sql, parameters);
            for (int at = 0; row && at < result.Rows(); ++at)
                row([&](int column) -> std::optional<QString> {
                    const std::optional<QByteArrayView> value = result.Value(at, column);
                    return value ? std::optional<QString>(QString::fromUtf8(*value)) : std::nullopt;
                });
            return result.AffectedRows();
        };
        engine_.failedOnUnique = [this] { return c_.LastFailureState() == kUniqueViolation; };
    }

    bool HasLending() override { return ServerHasTable(c_, kLoansTable); }
    bool MayLend() override
    {
        if (!HasLending())
            return mayMakeTables();
        const QByteArray loans = c_.Identifier(kLoansTable).toUtf8();
        return c_.Execute(QStringLiteral("SELECT has_table_privilege($1::text, 'SELECT')"),
                          {QByteArrayView(loans)})
                   .Text(0, 0) == u"t";
    }

protected:
    // The tables there are, read by a role with the right; a role without it is refused in
    // words of ours rather than the server's.
    bool Readable() override
    {
        if (!HasLending())
            return false;
        requireRight();
        return true;
    }

    // Asked once a connection: each loan would otherwise cost two more round trips.
    void RequireTables() override
    {
        if (ready_)
            return;
        if (HasLending()) {
            requireRight();
            ready_ = true;
            return;
        }
        try {
            // A loan names a copy: the accounts' tables come first where they are missing too.
            for (const QString &table : {kBatchesTable, kActsTable, kCopiesTable, kActCopiesTable,
                                         kReplacementsTable, kReadersTable, kLoansTable})
                if (!ServerHasTable(c_, table))
                    ApplyServerTable(c_, table);
        } catch (const Exception &refused) {
            throw EDatabaseError(
                QStringLiteral("На сервере ещё нет таблиц читателей и выдач, и создать их не удалось: %1. "
                               "Ничего не сохранено; попросите администратора выполнить "
                               "tomariy-catalogue server-upgrade для этой базы данных.")
                    .arg(refused.Message()));
        }
    }

private:
    void requireRight()
    {
        if (!MayLend())
            throw EDatabaseError(
                QStringLiteral("Роль %1 не может читать и менять читателей и выдачи: это личные данные, они "
                               "доступны только роли librarian. Ничего не прочитано и не сохранено; "
                               "войдите как librarian.")
                    .arg(c_.UserName()));
    }

    // Whether the role owns the catalogue's Main and so may make the tables.
    bool mayMakeTables()
    {
        return c_.Execute(QStringLiteral("SELECT pg_has_role(r.relowner, 'USAGE') FROM pg_class r "
                                         "WHERE r.oid = to_regclass($1)"),
                          {QByteArrayView(c_.Identifier(kCatalogueTable).toUtf8())})
                   .Text(0, 0) == u"t";
    }

    PgConnection &c_;
    bool ready_ = false; // the tables are there and the role may use them
};

} // namespace

std::unique_ptr<LendingStore> OpenServerLending(PgConnection &c)
{
    return std::make_unique<ServerLending>(c);
}

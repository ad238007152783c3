/*
 * Creates and upgrades the catalogue's tables, roles and rights on a PostgreSQL server, leaving
 * the schema steps themselves to ServerSchema.h. Creation and upgrade both run ApplyServerSchema,
 * the first only where Main is absent, the second only where it exists. The upgrade reports what
 * it did by comparing readings taken before and after that call.
 */
#include "CatalogueServer.h"

#include "CatalogueSchema.h"
#include "ServerSchema.h"
#include "description/FullerRecord.h"
#include "platform/data/postgres/PgConnection.h"
#include "platform/failure/Exception.h"

namespace {

template <class Work>
void inTransaction(PgConnection &c, Work work)
{
    PgTransaction transaction(c); // rolled back should the work fail
    work();
    transaction.Commit();
}

// Whether librarian may set a record's key or draw numbers from the key's sequence.
bool librarianMayNumber(PgConnection &c)
{
    // The table name goes through Identifier because PostgreSQL parses that argument as an
    // identifier and would fold a bare Main to main; the column name is taken literally.
    const QByteArray librarian = kLibrarianRole.toUtf8(), table = c.Identifier(kCatalogueTable).toUtf8(),
                     key = kKeyColumn.toUtf8();
    // The privilege functions raise an error for an unknown role, so a server without librarian is
    // answered here first.
    if (c.Execute(QStringLiteral("SELECT 1 FROM pg_roles WHERE rolname = $1"), {QByteArrayView(librarian)})
            .Rows() == 0)
        return false;
    // pg_get_serial_sequence gives NULL for a column without a sequence; coalesce turns the
    // resulting NULL into false.
    return c
        .Execute(
            QStringLiteral("SELECT has_column_privilege($1::name, $2::text, $3::text, 'INSERT') "
                           "OR has_column_privilege($1::name, $2::text, $3::text, 'UPDATE') "
                           "OR coalesce(has_sequence_privilege($1::name, pg_get_serial_sequence($2, $3), "
                           "'USAGE'), false)"),
            {QByteArrayView(librarian), QByteArrayView(table), QByteArrayView(key)})
        .Text(0, 0)
        .startsWith(u't');
}

} // namespace

bool ServerHasCatalogue(PgConnection &connection)
{
    return ServerHasTable(connection, kCatalogueTable);
}

void CreateServerCatalogue(PgConnection &c)
{
    if (ServerHasCatalogue(c))
        throw Exception(QStringLiteral("the database %1 already has the table %2; nothing was changed")
                            .arg(c.DatabaseName(), kCatalogueTable));
    inTransaction(c, [&] { ApplyServerSchema(c); });
}

ServerUpgrade UpgradeServerCatalogue(PgConnection &c)
{
    if (!ServerHasCatalogue(c))
        throw Exception(QStringLiteral("the database %1 has no table %2: run server-init first")
                            .arg(c.DatabaseName(), kCatalogueTable));
    ServerUpgrade done;
    PgTransaction transaction(c);
    const QString before = ServerSchemaState(c);
    const bool mayNumber = librarianMayNumber(c);
    // Missing tables must be listed before the schema is applied, since afterwards they would
    // exist.
    for (const ServerTable &table : ServerTables(c))
        if (!ServerHasTable(c, table.name))
            done.tablesAdded.append(table.name);
    ApplyServerSchema(c);
    done.changed = ServerSchemaState(c) != before;
    done.grantsNarrowed = mayNumber && !librarianMayNumber(c);
    // A catalogue that was up to date is left exactly as it was, not even rewritten.
    if (done.changed)
        transaction.Commit();
    // Without a commit, the transaction's destructor rolls back whatever ApplyServerSchema did.
    return done;
}

bool AddServerDetails(PgConnection &c)
{
    if (!ServerHasCatalogue(c) || ServerHasTable(c, kDetailsTable))
        return false;
    inTransaction(c, [&] { ApplyServerTable(c, kDetailsTable); });
    return true;
}

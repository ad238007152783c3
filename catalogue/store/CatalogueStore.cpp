/*
 * Picks the backend for a catalogue. A connection that is already open shows by its
 * ServerConnection() which store it needs; for an address, a new connection is made and handed to
 * the store, which then owns it.
 */
#include "CatalogueStore.h"

#include "CatalogueAddress.h"
#include "FileCatalogueStore.h"
#include "ProgramOpening.h"
#include "ServerCatalogueStore.h"
#include "platform/data/TADOConnection.h"
#include "platform/data/postgres/PgConnection.h"
#include "platform/failure/Exception.h"

PgSessionLimits ToolSessionLimits()
{
    return PgSessionLimits{};
}

QStringList BulkWriter::ColumnValues(int column)
{
    begin();
    return store_.Books().ColumnValues(column);
}

std::unique_ptr<CatalogueStore> OpenCatalogueStore(TADOConnection &connection)
{
    if (PgConnection *server = connection.ServerConnection())
        return OpenServerCatalogueStore(*server);
    return OpenFileCatalogueStore(connection);
}

std::unique_ptr<CatalogueStore> OpenCatalogueStore(const CatalogueAddress &address)
{
    if (address.IsServer()) {
        auto server = std::make_unique<PgConnection>(address.ConnectionString(), ToolSessionLimits());
        // The reference is taken before the call, because the order in which arguments are
        // evaluated is unspecified and the move could empty the pointer first.
        PgConnection &c = *server;
        return OpenServerCatalogueStore(c, std::move(server));
    }
    auto file = std::make_unique<TADOConnection>();
    file->ConnectionString = CatalogueConnectionString(address.Path(), false);
    file->Open();
    // The check needs the open file and runs before a store exists; a throw here also destroys the
    // new connection.
    if (const QString failure = ProgramOpeningFailure(*file); !failure.isEmpty())
        throw EDatabaseError(failure);
    TADOConnection &c = *file;
    return OpenFileCatalogueStore(c, std::move(file));
}

/*
 * Tries the program's own table setup on a connection the caller lends: SetUpCatalogue configures
 * it, the caller's connection string and BeforeOpen handler go back on, and an EDatabaseError from
 * opening becomes the returned text.
 */
#include "ProgramOpening.h"

#include "catalogue/CatalogueBinding.h"
#include "platform/data/TADOConnection.h"
#include "platform/data/TADOTable.h"
#include "platform/data/TDataSource.h"
#include "platform/failure/Exception.h"

QString ProgramOpeningFailure(TADOConnection &connection)
{
    // SetUpCatalogue names the program's relative db.mdb; the caller's data source stays.
    const QString connectionString = connection.ConnectionString;
    const auto beforeOpen = connection.BeforeOpen;
    TADOTable table;
    TDataSource source;
    SetUpCatalogue(connection, table, source);
    connection.ConnectionString = connectionString;
    connection.BeforeOpen = beforeOpen;
    try {
        table.Open();
    } catch (const EDatabaseError &failure) {
        // Other exception types are not caught and reach the caller.
        return failure.Message();
    }
    table.Close();
    return {};
}

#include "CatalogueAccess.h"

#include "catalogue/CatalogueFile.h"
#include "catalogue/Messages.h"
#include "catalogue/store/CatalogueStore.h"
#include "platform/failure/Exception.h"

#include <QFileInfo>

void CheckCatalogueFile(const QString &path)
{
    if (!QFileInfo::exists(path)) {
        // libpq's words ("host=... dbname=...") once named a server here; now only an address
        // or --server does, and the librarian is told so.
        if (path.contains(u'='))
            throw Exception(Tr(Msg::FileMissingNotServer).arg(path));
        throw Exception(Tr(Msg::FileMissing).arg(path));
    }
    if (IsAccessDatabaseFile(path))
        throw Exception(Tr(Msg::AccessFileAsCatalogue).arg(path));
}

void RequireCatalogueTable(CatalogueStore &store)
{
    if (!store.HasCatalogue())
        throw Exception(Tr(Msg::ServerHasNoCatalogue).arg(store.DatabaseName()));
}

void RequireProgramOpens(TADOConnection &connection, const QString &path)
{
    if (const QString failure = ProgramOpeningFailure(connection); !failure.isEmpty())
        throw EDatabaseError(Tr(Msg::CannotReadCatalogue).arg(path, failure));
}

#include "CatalogueAccess.h"

#include "Messages.h"
#include "catalogue/CatalogueBinding.h"
#include "catalogue/CatalogueFile.h"
#include "platform/data/TADOConnection.h"
#include "platform/data/TADOTable.h"
#include "platform/data/TDataSource.h"
#include "platform/failure/Exception.h"

#include <QFileInfo>
#include <QUrl>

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

QString CatalogueConnectionString(const QString &path, bool readOnly)
{
    QString source = QFileInfo(path).absoluteFilePath();
    if (readOnly)
        source = QUrl::fromLocalFile(source).toString(QUrl::FullyEncoded) + QStringLiteral("?mode=ro");
    source.replace(u'"', QStringLiteral("\"\""));
    return QStringLiteral("Data Source=\"%1\"").arg(source);
}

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
        return failure.Message();
    }
    table.Close();
    return {};
}

void RequireProgramOpens(TADOConnection &connection, const QString &path)
{
    if (const QString failure = ProgramOpeningFailure(connection); !failure.isEmpty())
        throw EDatabaseError(Tr(Msg::CannotReadCatalogue).arg(path, failure));
}

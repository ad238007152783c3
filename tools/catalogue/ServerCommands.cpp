// The commands for a catalogue on a PostgreSQL server: server-init SERVER, server-upgrade SERVER,
// copy FROM TO,
// connect SERVER PROGRAM_DIR.

#include "Commands.h"
#include "TerminalProgress.h"

#include "catalogue/CatalogueConfig.h"
#include "catalogue/CatalogueServer.h"
#include "catalogue/Messages.h"
#include "catalogue/description/FullerRecord.h"
#include "catalogue/server/ServerCatalogue.h"
#include "catalogue/store/ServerCatalogueStore.h"
#include "platform/data/postgres/PgConnection.h"

#include <QDir>
#include <QFileInfo>
#include <QSaveFile>

int RunServerInit(const CommandLine &line, Console &console)
{
    RequireUsage(line, 1, {});
    PgConnection connection(line.arguments[0], ToolSessionLimits());
    // A catalogue made before the fuller record existed gets only its table Details.
    if (AddServerDetails(connection)) {
        console.out << Tr(Msg::ServerDetailsAdded).arg(connection.DatabaseName()) << Qt::endl;
        return 0;
    }
    CreateServerCatalogue(connection);
    console.out << Tr(Msg::ServerInitDone).arg(connection.DatabaseName()) << Qt::endl;
    return 0;
}

// Brings a server's catalogue made by any earlier server-init to what server-init makes now;
// running it again changes nothing and says so.
int RunServerUpgrade(const CommandLine &line, Console &console)
{
    RequireUsage(line, 1, {});
    PgConnection connection(line.arguments[0], ToolSessionLimits());
    const QString database = connection.DatabaseName();
    const ServerUpgrade done = UpgradeServerCatalogue(connection);
    if (!done.changed) {
        console.out << Tr(Msg::ServerUpToDate).arg(database) << Qt::endl;
        return 0;
    }
    for (const QString &table : done.tablesAdded) {
        if (table == kChangesTable)
            console.out << Tr(Msg::ServerChangesAdded).arg(database) << Qt::endl;
        else if (table == kDetailsTable)
            console.out << Tr(Msg::ServerDetailsAdded).arg(database) << Qt::endl;
        else
            console.out << Tr(Msg::ServerTableAdded).arg(database, table) << Qt::endl;
    }
    if (done.grantsNarrowed)
        console.out << Tr(Msg::ServerGrantsNarrowed).arg(database) << Qt::endl;
    console.out << Tr(Msg::ServerSchemaMended).arg(database) << Qt::endl;
    return 0;
}

int RunCopy(const CommandLine &line, Console &console)
{
    RequireUsage(line, 2, {});
    const CatalogueAddress from(line.arguments[0]), to(line.arguments[1]);
    qint64 copied = 0;
    {
        TerminalProgress progress;
        if (!from.IsServer() && to.IsServer())
            copied = CopyFileToServer(from.Path(), to.ConnectionString(), true, progress.Callback());
        else if (from.IsServer() && !to.IsServer())
            copied = CopyServerToFile(from.ConnectionString(), to.Path(), progress.Callback());
        else
            throw EUsage(Tr(Msg::CopyNeedsServer));
    }
    console.out << Tr(Msg::CopiedRecords).arg(copied).arg(to.Text()) << Qt::endl;
    return 0;
}

int RunConnect(const CommandLine &line, Console &console)
{
    RequireUsage(line, 2, {});
    const QString &server = line.arguments[0], &directory = line.arguments[1];
    if (!QFileInfo(directory).isDir())
        throw Exception(Tr(Msg::NotADirectory).arg(directory));
    if (const QString fault = PgConnection::ConnectionStringFault(server); !fault.isEmpty())
        throw Exception(fault);
    const ServerAccess access = CheckServerCatalogue(server);
    // A [service] section already there (the Сервис menu) stays.
    QByteArray text = CatalogueConfigText(server);
    if (const std::optional<ServiceSettings> service = ReadProgramConfig(directory).service)
        text += "\n" + ServiceSectionText(*service).toUtf8();

    // Written whole or not at all, so a program starting meanwhile never reads half a file.
    const QString path = QDir(directory).filePath(kCatalogueConfigFile);
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly) || file.write(text) < 0 || !file.commit())
        throw Exception(Tr(Msg::CannotWrite).arg(path, file.errorString()));
    console.out << Tr(Msg::ConfigWritten)
                       .arg(path, access.database, access.user,
                            access.readOnly ? Tr(Msg::ConfigReadOnly) : Tr(Msg::ConfigReadWrite))
                << Qt::endl;
    return 0;
}

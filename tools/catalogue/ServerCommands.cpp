// The commands for a catalogue on a PostgreSQL server: server-init SERVER, server-upgrade SERVER,
// copy FROM TO,
// connect SERVER PROGRAM_DIR, and the file commands run with a SERVER in place of CATALOGUE.

#include "Commands.h"
#include "TerminalProgress.h"

#include "catalogue/CatalogueConfig.h"
#include "catalogue/CatalogueServer.h"
#include "catalogue/maintenance/Messages.h"
#include "catalogue/maintenance/ServerCatalogue.h"
#include "platform/data/postgres/PgConnection.h"

#include <QDir>
#include <QFileInfo>
#include <QSaveFile>
#include <QTemporaryDir>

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

// Brings a server's catalogue made before the change counter and the narrower grants up to
// date; running it again changes nothing.
int RunServerUpgrade(const CommandLine &line, Console &console)
{
    RequireUsage(line, 1, {});
    PgConnection connection(line.arguments[0], ToolSessionLimits());
    const ServerUpgrade done = UpgradeServerCatalogue(connection);
    if (!done.changesAdded && !done.grantsNarrowed)
        console.out << Tr(Msg::ServerUpToDate).arg(connection.DatabaseName()) << Qt::endl;
    if (done.changesAdded)
        console.out << Tr(Msg::ServerChangesAdded).arg(connection.DatabaseName()) << Qt::endl;
    if (done.grantsNarrowed)
        console.out << Tr(Msg::ServerGrantsNarrowed).arg(connection.DatabaseName()) << Qt::endl;
    return 0;
}

int RunCopy(const CommandLine &line, Console &console)
{
    RequireUsage(line, 2, {});
    const QString &from = line.arguments[0], &to = line.arguments[1];
    qint64 copied = 0;
    {
        TerminalProgress progress;
        if (!IsServerAddress(from) && IsServerAddress(to))
            copied = CopyFileToServer(from, to, true, progress.Callback());
        else if (IsServerAddress(from) && !IsServerAddress(to))
            copied = CopyServerToFile(from, to, progress.Callback());
        else
            throw EUsage(Tr(Msg::CopyNeedsServer));
    }
    console.out << Tr(Msg::CopiedRecords).arg(copied).arg(to) << Qt::endl;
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

// A command that only reads a catalogue, run over a server: the records are first read into a
// private file in one snapshot, so the command sees every record in one state, and the texts
// name the server rather than that file.
int RunOnServer(int (*command)(const CommandLine &, Console &), const CommandLine &line, Console &console)
{
    const QString server = line.arguments.value(0);
    QTemporaryDir dir;
    if (!dir.isValid())
        throw Exception(Tr(Msg::CannotWrite).arg(dir.path(), dir.errorString()));
    const QString staged = dir.filePath(QStringLiteral("catalogue.mdb"));
    {
        TerminalProgress progress;
        CopyServerToFile(server, staged, progress.Callback());
    }

    CommandLine local = line;
    local.arguments[0] = staged;
    QString out, err;
    Console buffered{QTextStream(&out), QTextStream(&err)};
    auto named = [&](QString text) { return text.replace(staged, server); };
    int code = 0;
    try {
        code = command(local, buffered);
        buffered.out.flush();
        buffered.err.flush();
    } catch (const EUsage &wrong) {
        throw EUsage(named(wrong.Message()));
    } catch (const Exception &refused) {
        buffered.err.flush();
        console.err << named(err);
        throw Exception(named(refused.Message()));
    }
    console.out << named(out);
    console.err << named(err);
    console.out.flush();
    console.err.flush();
    return code;
}

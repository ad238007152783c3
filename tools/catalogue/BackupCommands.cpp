// backup CATALOGUE [FOLDER] [--folder FOLDER] [--keep N] and restore BACKUP CATALOGUE: a checked
// copy of the catalogue (a file, a server, or the catalogue of a program folder as the program
// finds it) beside it or in FOLDER, and putting one back in its place.

#include "Commands.h"
#include "TerminalProgress.h"

#include "catalogue/ImportTypes.h"
#include "catalogue/Messages.h"
#include "catalogue/backup/CatalogueBackup.h"

#include <QFileInfo>

namespace {

int backupsToKeep(const CommandLine &line)
{
    if (!line.optionsGiven.contains(QLatin1String("--keep")))
        return kDefaultBackupsKept;
    bool number = false;
    const int keep = line.keep.toInt(&number);
    if (!number || keep < 1)
        throw EUsage(Tr(Msg::BadKeep).arg(line.keep));
    return keep;
}

// The folder given as the second file or as --folder, not both; empty for the default.
QString backupFolder(const CommandLine &line)
{
    const bool given = line.optionsGiven.contains(QLatin1String("--folder"));
    if (given && line.arguments.size() == 2)
        throw EUsage(Tr(Msg::WrongArgumentCount).arg(line.command));
    return given ? line.folder : line.arguments.value(1);
}

void printWarnings(const QStringList &warnings, Console &console)
{
    for (const QString &warning : warnings)
        console.err << "tomariy-catalogue: " << warning << '\n';
    console.err.flush();
}

} // namespace

int RunBackup(const CommandLine &line, Console &console)
{
    RequireUsage(line, line.arguments.size() == 2 ? 2 : 1, {"--keep", "--folder"});
    const QString &catalogue = line.arguments[0];
    const QString folder = backupFolder(line);
    const int keep = backupsToKeep(line);
    // A program folder: the catalogue its program uses, the server of its tomariy.conf or its
    // db.mdb, as the daily backup needs; the texts name that catalogue.
    const bool programFolder = QFileInfo(catalogue).isDir();
    QString shown = catalogue;
    if (programFolder) {
        const ProgramCatalogue found = FindProgramCatalogue(catalogue);
        shown = found.server.isEmpty() ? found.file : found.server;
    }
    BackupResult result;
    {
        TerminalProgress progress;
        result = programFolder ? BackUpProgramCatalogue(catalogue, folder, keep, progress.Callback())
                               : BackUpCatalogue(catalogue, folder, keep, progress.Callback());
    }
    console.out << Tr(Msg::BackupMade).arg(shown, result.backup) << '\n';
    for (const QString &removed : result.removed)
        console.out << Tr(Msg::BackupRemoved).arg(removed) << '\n';
    console.out.flush();
    printWarnings(result.warnings, console);
    return 0;
}

int RunRestore(const CommandLine &line, Console &console)
{
    RequireUsage(line, 2, {});
    const QString &backup = line.arguments[0];
    const QString &catalogue = line.arguments[1];
    RestoreResult result;
    {
        TerminalProgress progress;
        result = RestoreCatalogue(backup, catalogue, progress.Callback());
    }
    if (result.records >= 0)
        console.out << Tr(Msg::ServerRestored).arg(catalogue, backup, QString::number(result.records))
                    << '\n';
    else
        console.out << Tr(Msg::Restored).arg(catalogue, backup) << '\n';
    if (!result.keptCurrent.isEmpty())
        console.out << Tr(Msg::KeptCurrent).arg(result.keptCurrent) << '\n';
    console.out.flush();
    printWarnings(result.warnings, console);
    return 0;
}

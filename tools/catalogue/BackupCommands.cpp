// backup CATALOGUE [FOLDER] [--keep N] and restore BACKUP CATALOGUE: a checked copy of the
// catalogue beside it (or in FOLDER), and putting one back in its place.

#include "Commands.h"

#include "catalogue/maintenance/CatalogueBackup.h"
#include "catalogue/maintenance/ImportTypes.h"
#include "catalogue/maintenance/Messages.h"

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

} // namespace

int RunBackup(const CommandLine &line, Console &console)
{
    RequireUsage(line, line.arguments.size() == 2 ? 2 : 1, {"--keep"});
    const QString &catalogue = line.arguments[0];
    const QString folder = line.arguments.size() == 2 ? line.arguments[1] : DefaultBackupFolder(catalogue);
    const BackupResult result = BackUpCatalogue(catalogue, folder, backupsToKeep(line));
    console.out << Tr(Msg::BackupMade).arg(catalogue, result.backup) << '\n';
    for (const QString &removed : result.removed)
        console.out << Tr(Msg::BackupRemoved).arg(removed) << '\n';
    console.out.flush();
    return 0;
}

int RunRestore(const CommandLine &line, Console &console)
{
    RequireUsage(line, 2, {});
    const QString &backup = line.arguments[0];
    const QString &catalogue = line.arguments[1];
    const RestoreResult result = RestoreCatalogue(backup, catalogue);
    console.out << Tr(Msg::Restored).arg(catalogue, backup) << '\n';
    if (!result.keptCurrent.isEmpty())
        console.out << Tr(Msg::KeptCurrent).arg(result.keptCurrent) << '\n';
    console.out.flush();
    return 0;
}

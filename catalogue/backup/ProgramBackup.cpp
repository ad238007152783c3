#include "ProgramBackup.h"

#include "catalogue/CatalogueConfig.h"
#include "catalogue/store/CatalogueAddress.h"

#include <QDir>

BackupResult BackUpServiceCatalogue(const TADOConnection &connection, const QString &folder, int keep,
                                    const Progress &progress)
{
    // A server's records are read in one snapshot into a checked .mdb, the file the tool's
    // restore and copy take; the server may be named in any form libpq takes.
    return BackUpCatalogue(CatalogueAddressOf(connection), folder, keep, progress);
}

QString ServiceBackupFolder(const ServiceSettings &settings, const QString &programDirectory)
{
    const QDir program(programDirectory);
    if (settings.backupFolder.isEmpty())
        return program.filePath(QStringLiteral("backups"));
    return QDir::cleanPath(program.absoluteFilePath(settings.backupFolder));
}

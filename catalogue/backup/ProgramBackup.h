#pragma once
// The backup the program's Сервис menu takes: of the catalogue the program's connection has open,
// into the folder tomariy.conf's [service] names. No windows: the menu's window shows its progress.

#include "catalogue/ImportTypes.h"
#include "catalogue/backup/CatalogueBackup.h"

struct ServiceSettings;
class TADOConnection;

// The one call of the backup the Сервис menu makes: of the file the connection has open, or of
// the catalogue on the server it is connected to.
BackupResult BackUpServiceCatalogue(const TADOConnection &connection, const QString &folder, int keep,
                                    const Progress &progress);

// The folder the backups go to: `backup-folder` of [service], relative to the program
// directory, or backups/ there.
QString ServiceBackupFolder(const ServiceSettings &settings, const QString &programDirectory);

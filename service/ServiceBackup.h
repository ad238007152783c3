#pragma once
// "Резервная копия": a checked copy of the catalogue into the backup folder (backups/ beside the
// program unless tomariy.conf names another), the newest 30 kept, made on a thread of its own
// behind a progress window, and a box naming the file.

#include "catalogue/ImportTypes.h"
#include "catalogue/backup/CatalogueBackup.h"

struct ServiceSettings;
class QWidget;
class TADOConnection;
class TADOTable;

// The one call of the backup the Сервис menu makes: of the file the connection has open, or of
// the catalogue on the server it is connected to.
BackupResult BackUpServiceCatalogue(const TADOConnection &connection, const QString &folder, int keep,
                                    const Progress &progress);

// The folder the backups go to: `backup-folder` of [service], relative to the program
// directory, or backups/ there.
QString ServiceBackupFolder(const ServiceSettings &settings, const QString &programDirectory);

// Takes the backup of the table's catalogue and shows the box naming the file; throws when the
// backup could not be made (nothing is published then).
void TakeServiceBackup(TADOTable &table, const ServiceSettings &settings, const QString &programDirectory,
                       QWidget *parent);

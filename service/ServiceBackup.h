#pragma once
// "Резервная копия": a checked copy of the catalogue into the backup folder (backups/ beside the
// program unless tomariy.conf names another), the newest 30 kept, made on a thread of its own
// behind a progress window, and a box naming the file.

#include <QString>

struct ServiceSettings;
class QWidget;
class TADOTable;

// Takes the backup of the table's catalogue and shows the box naming the file; throws when the
// backup could not be made (nothing is published then).
void TakeServiceBackup(TADOTable &table, const ServiceSettings &settings, const QString &programDirectory,
                       QWidget *parent);

#pragma once
// Backups of a catalogue file and restoring one: a consistent copy through SQLite's online
// backup interface while others write, named by date and time, checked before it counts, and a
// restore that keeps the current file and replaces it in one step.

#include <QString>
#include <QStringList>

inline constexpr int kDefaultBackupsKept = 30;

// The default folder of a catalogue's backups: backups/ beside the catalogue file.
QString DefaultBackupFolder(const QString &cataloguePath);

struct BackupResult {
    QString backup;      // the new, checked backup
    QStringList removed; // older backups removed to keep the newest `keep`
};

// Copies the catalogue into a new file in `folder` (made when missing), named after the catalogue
// and the time ("db-2026-12-18_10-30-00.mdb"), never over an existing file. The copy counts only
// once its integrity check passed; then backups of this catalogue beyond the newest `keep` (at
// least 1) are removed. Throws Exception, with nothing published or removed, when the copy cannot
// be made or is not sound.
BackupResult BackUpCatalogue(const QString &cataloguePath, const QString &folder, int keep);

struct RestoreResult {
    QString keptCurrent; // the catalogue as it was before, as one more backup
};

// Puts the backup in place of the catalogue: checks that the backup is sound and a catalogue the
// program opens, refuses while another program has the catalogue open for writing, keeps the
// current file in the default backup folder, then renames a copy written beside the catalogue
// over it. Throws Exception with the catalogue untouched when any step before the rename fails.
RestoreResult RestoreCatalogue(const QString &backupPath, const QString &cataloguePath);

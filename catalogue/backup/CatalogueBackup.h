#pragma once
// Backups of a catalogue and restoring one, for a catalogue file and for a catalogue on a server
// alike: a consistent copy (SQLite's online backup while others write, or one snapshot of the
// server), named by date and time, checked before it counts, and a restore that checks the
// backup, keeps what it replaces and replaces it in one step.

#include "catalogue/ImportTypes.h"
#include "catalogue/store/CatalogueAddress.h"

#include <QString>
#include <QStringList>
#include <sys/stat.h>

inline constexpr int kDefaultBackupsKept = 30;

// The default folder of a catalogue's backups: backups/ beside a catalogue file, or in the
// current folder for a server.
QString DefaultBackupFolder(const CatalogueAddress &catalogue);

struct BackupResult {
    QString backup;       // the new, checked backup
    QStringList removed;  // older backups removed to keep the newest `keep`
    QStringList warnings; // what the librarian should know, the backup made all the same
};

// Copies the catalogue (a file path, or a server address: postgresql://... or postgres://...)
// into a new file in `folder` (made when missing; empty: DefaultBackupFolder), named after the
// catalogue (the file's name, or the server's database) and the time, e.g.
// "db-2026-12-18_10-30-00.mdb", never over an existing file, readable by its owner only. A
// server's catalogue is read in one snapshot. The copy counts only once its integrity check
// passed; then this catalogue's backups beyond the newest `keep` (at least 1) are removed, oldest
// written first. Throws Exception, with nothing published or removed, when the copy cannot be
// made or is not sound. `progress` is told how far the copy is.
BackupResult BackUpCatalogue(const CatalogueAddress &catalogue, const QString &folder, int keep,
                             const Progress &progress = {});

// The same for a server named by any libpq connection string (keywords as well as a URI), as
// tomariy.conf may name it.
BackupResult BackUpServerCatalogue(const QString &server, const QString &folder, int keep,
                                   const Progress &progress = {});

// The catalogue the program in `programFolder` uses, found as the program finds it: the server
// its tomariy.conf names, else its db.mdb. Throws the program's own refusal of a broken
// tomariy.conf.
struct ProgramCatalogue {
    QString file;   // db.mdb in the folder, when there is no tomariy.conf
    QString server; // the server tomariy.conf names
};
ProgramCatalogue FindProgramCatalogue(const QString &programFolder);

// Backs up the catalogue of the program in `programFolder` (see FindProgramCatalogue) into
// `folder` (empty: backups/ in the program folder).
BackupResult BackUpProgramCatalogue(const QString &programFolder, const QString &folder, int keep,
                                    const Progress &progress = {});

struct RestoreResult {
    QString keptCurrent;  // the catalogue as it was before, as one more backup
    qint64 records = -1;  // the records now on the server (-1 for a file)
    QStringList warnings; // what the librarian should know, the restore done all the same
};

// Puts the backup in place of the catalogue. The backup must be a regular file, sound, and a
// catalogue the program opens.
// For a file: refuses while another program has the catalogue open for writing, keeps the
// current file in the default backup folder, then renames a copy written beside the catalogue
// over it (over a symbolic link's target, not the link), with the owner, group and mode of the
// file it replaces (a warning when the owner cannot be kept).
// For a server (postgresql://...): in one transaction that shuts out other writers, keeps the
// server's records as a backup in the current folder's backups/, then replaces them with the
// backup's, keys kept, and moves the key numbering past the highest key.
// Throws Exception with the catalogue untouched when any step fails.
RestoreResult RestoreCatalogue(const QString &backupPath, const CatalogueAddress &catalogue,
                               const Progress &progress = {});

// The same for a server named by any libpq connection string.
RestoreResult RestoreServerCatalogue(const QString &backupPath, const QString &server,
                                     const Progress &progress = {});

// Gives the file open as `fd`, which is to replace the file `replaced` was read from, that
// file's owner, group and mode; an owner or group that cannot be kept is added to `warnings`,
// naming the file as `shownPath`.
void KeepOwnerAndMode(int fd, const struct stat &replaced, const QString &shownPath, QStringList &warnings);

#pragma once
// The folder of a catalogue's backups: copies are written under a hidden partial name and
// published under a name of date and time, never over another file; the oldest are removed beyond
// a number, judged by when each file was really written (its modification time), never by the
// date in its name, which anyone who can put a file there can choose.

#include <QString>
#include <QStringList>
#include <QTemporaryFile>
#include <functional>
#include <memory>

// How the backups of one catalogue are named: "db" and ".mdb" give db-2026-12-18_10-30-00.mdb.
struct BackupNaming {
    QString base;
    QString suffix; // with its dot, or empty
};

// Makes the folder (and its parents) where missing; throws Exception naming it otherwise.
void MakeBackupFolder(const QString &folder);

// A warning when other users may write into `folder` (they could drop files there or, without
// the sticky bit, remove backups); empty otherwise.
QString OpenFolderWarning(const QString &folder);

// A new, empty file readable by its owner only, in `folder`, removed again unless published.
std::unique_ptr<QTemporaryFile> PartialBackupFile(const QString &folder, const QString &fileName);

// Gives the finished copy at `partial` the first free name for this moment in `folder`;
// `marker` goes between the time and the suffix ("-before-restore"). Returns the new path.
QString PublishBackup(const QString &partial, const QString &folder, const BackupNaming &naming,
                      const QString &marker = {});

// Removes this catalogue's oldest backups in `folder` beyond the newest `keep`; `fresh`, just
// checked, always stays and counts as one. Only regular files of this user named as backups are
// counted (not -before-restore copies); a file whose time lies after now counts as the oldest.
// Returns the removed paths.
QStringList RemoveOldBackups(const QString &folder, const BackupNaming &naming, int keep,
                             const QString &fresh);

// The whole text of a failure to write a copy, given the reason.
using WriteFailure = std::function<QString(const QString &reason)>;

// Flushes the file to the disk; throws the `failure` when the disk refuses.
void SyncBackupFile(const QString &path, const WriteFailure &failure);

// The reason for a write that failed with `error` (errno): the full disk named, with what is free
// on it, where that is the cause.
QString WriteFailureReason(const QString &path, int error);

#pragma once
// What a backup and a restore check before they count or replace anything: that a file is a
// regular file (a pipe or a device would hang or never end), that a copy is a sound SQLite file,
// and that a backup is a catalogue the program opens.

#include <QString>

// Throws Exception with the text `notRegular` (the path as %1) unless `path` names a regular
// file, or a link to one; a missing file gets the usual "does not exist".
void RequireRegularFile(const QString &path, const QString &notRegular);

// The first finding of SQLite's integrity check of the file, or an empty string when it is sound.
QString IntegrityProblemOf(const QString &path);

// Refuses (throws Exception, "nothing was replaced") a backup that is not a regular file, not
// sound, or not a catalogue the program opens.
void CheckRestorable(const QString &backupPath);

// Whether the database text is SQLite's own for a full disk ("database or disk is full").
bool IsDiskFullText(const QString &text);

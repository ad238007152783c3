#pragma once
// Picks a name for a new file that no existing file has, and creates the file under it at once,
// so that nothing is ever overwritten, not even by a second export within the same second.

#include <QDateTime>
#include <QString>

struct TimestampedFile {
    QString path;  // the file created, or, on failure, the name that was tried
    QString error; // empty on success; else why the file could not be created
};

// Creates "<folder>/<baseName> YYYY-MM-DD HHMMSS<suffix>" with mode 0600 (what is written
// there may be private), or, when that name is taken,
// the same with " (2)", " (3)" and so on before the suffix.
TimestampedFile CreateTimestampedFile(const QString &folder, const QString &baseName, const QString &suffix,
                                      const QDateTime &time);

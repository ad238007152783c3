/*
 * Names, publishes and thins out backup files in one folder. A copy starts under a hidden partial
 * name, is flushed to disk, and then takes the first free dated name in a step that cannot
 * overwrite. Retention afterwards lists the files whose names fit the same dated pattern, so the
 * name builder and that pattern must change together. Failed writes are turned into a readable
 * reason, which the caller's own function wraps into the full message.
 */
#include "CatalogueBackupFolder.h"

#include "catalogue/Messages.h"
#include "platform/failure/Exception.h"

#include <QDateTime>
#include <QDir>
#include <QFileInfo>
#include <QRegularExpression>
#include <QStorageInfo>
#include <algorithm>
#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

namespace {

// Local time in whole seconds: two backups within a second, or a clock set back, can give the same
// stamp, which is why names also carry a sequence number.
QString stampNow()
{
    return QDateTime::currentDateTime().toString(QStringLiteral("yyyy-MM-dd_HH-mm-ss"));
}

// "db-2026-12-18_10-30-00.mdb", then "..._2.mdb" and so on when that name is taken.
QString backupName(const BackupNaming &naming, const QString &stamp, int sequence, const QString &marker)
{
    const QString number = sequence > 1 ? QStringLiteral("_%1").arg(sequence) : QString();
    return naming.base + u'-' + stamp + number + marker + naming.suffix;
}

// Gives `from` the name `to` unless `to` exists; false when it does.
bool renameWithoutOverwriting(const QString &from, const QString &to)
{
    const QByteArray source = QFile::encodeName(from);
    const QByteArray target = QFile::encodeName(to);
    // The kernel tests for the name and renames in one step, so a file created by another process
    // in between is not overwritten.
    if (::renameat2(AT_FDCWD, source.constData(), AT_FDCWD, target.constData(), RENAME_NOREPLACE) == 0)
        return true;
    if (errno == EEXIST)
        return false;
    // A file system without RENAME_NOREPLACE: a hard link fails as well when the name is taken.
    if (errno == EINVAL || errno == ENOSYS) {
        if (::link(source.constData(), target.constData()) == 0) {
            ::unlink(source.constData());
            return true;
        }
        if (errno == EEXIST)
            return false;
    }
    // errno here belongs to the last call that failed: link if the fallback ran, otherwise
    // renameat2.
    throw Exception(Tr(Msg::CannotWrite).arg(to, QString::fromLocal8Bit(std::strerror(errno))));
}

struct Written {
    bool afterNow; // a clock that was wrong, or a time set by hand: never the newest
    qint64 nanoseconds;
    QString path;
};

qint64 nanosecondsOf(const struct timespec &time)
{
    // Widened to 64 bits before multiplying; nanoseconds since 1970 fit until the year 2262.
    return qint64(time.tv_sec) * 1000000000 + time.tv_nsec;
}

// This catalogue's backups in `folder` that retention may count: regular files of this user
// (never a link, nor a file another user put there), ordered oldest first by when they were
// written.
std::vector<Written> ownBackups(const QString &folder, const BackupNaming &naming)
{
    // Base and suffix are escaped to match literally, and the anchors keep catalogues apart: for
    // "db", db-2026-12-18_10-30-00_2.mdb fits, but db-old-2026-12-18_10-30-00.mdb does not. A
    // marker before the suffix breaks the match too, which exempts -before-restore copies from
    // removal.
    const QRegularExpression pattern(
        QStringLiteral("^%1-\\d{4}-\\d\\d-\\d\\d_\\d\\d-\\d\\d-\\d\\d(?:_\\d+)?%2$")
            .arg(QRegularExpression::escape(naming.base), QRegularExpression::escape(naming.suffix)));
    struct timespec now {};
    ::clock_gettime(CLOCK_REALTIME, &now);
    std::vector<Written> found;
    const QDir dir(folder);
    for (const QString &name : dir.entryList(QDir::Files | QDir::Hidden | QDir::System)) {
        if (!pattern.match(name).hasMatch())
            continue;
        const QString path = dir.filePath(name);
        struct stat file {};
        if (::lstat(QFile::encodeName(path).constData(), &file) != 0 || !S_ISREG(file.st_mode) ||
            file.st_uid != ::geteuid())
            continue;
        const qint64 written = nanosecondsOf(file.st_mtim);
        found.push_back({written > nanosecondsOf(now), written, path});
    }
    // Files dated after now sort first, so they are removed first: with now at 100, times 90, 95
    // and 120 come out as 120, 90, 95. The path breaks ties to keep the order fixed.
    std::sort(found.begin(), found.end(), [](const Written &a, const Written &b) {
        if (a.afterNow != b.afterNow)
            return a.afterNow;
        return a.nanoseconds != b.nanoseconds ? a.nanoseconds < b.nanoseconds : a.path < b.path;
    });
    return found;
}

QString freeBytes(const QString &path)
{
    // Asks about the containing folder, since the file itself may not exist.
    QStorageInfo disk(QFileInfo(path).absolutePath());
    return disk.isValid() ? QString::number(disk.bytesAvailable()) : QStringLiteral("?");
}

} // namespace

void MakeBackupFolder(const QString &folder)
{
    if (!QDir().mkpath(folder))
        throw Exception(Tr(Msg::CannotWrite).arg(folder, QString::fromLocal8Bit(std::strerror(errno))));
}

QString OpenFolderWarning(const QString &folder)
{
    struct stat dir {};
    if (::stat(QFile::encodeName(folder).constData(), &dir) != 0)
        return {};
    // Another owner counts as open whatever the mode, because an owner can change it: one's own
    // folder with mode 0755 gives no warning, 0775 does.
    if ((dir.st_mode & (S_IWGRP | S_IWOTH)) == 0 && dir.st_uid == ::geteuid())
        return {};
    return Tr(Msg::BackupFolderOpen).arg(QDir(folder).absolutePath());
}

std::unique_ptr<QTemporaryFile> PartialBackupFile(const QString &folder, const QString &fileName)
{
    auto file = std::make_unique<QTemporaryFile>(
        QDir(folder).filePath(QStringLiteral(".%1-XXXXXX.partial").arg(fileName)));
    if (!file->open())
        throw Exception(Tr(Msg::CannotWrite).arg(folder, file->errorString()));
    // Closing keeps the file and its name for a writer to open by path; destroying the returned
    // object deletes it, so the caller must hold it until publishing.
    file->close();
    return file;
}

QString PublishBackup(const QString &partial, const QString &folder, const BackupNaming &naming,
                      const QString &marker)
{
    // Taken once, so all attempts share one stamp and only the sequence number grows; the loop
    // ends with a free name or an exception.
    const QString stamp = stampNow();
    for (int sequence = 1;; ++sequence) {
        const QString name = QDir(folder).filePath(backupName(naming, stamp, sequence, marker));
        if (renameWithoutOverwriting(partial, name))
            return name;
    }
}

QStringList RemoveOldBackups(const QString &folder, const BackupNaming &naming, int keep,
                             const QString &fresh)
{
    std::vector<Written> backups = ownBackups(folder, naming);
    const QString freshPath = QFileInfo(fresh).absoluteFilePath();
    // Taken out of the list before counting, so the new backup cannot be removed even if the clock
    // makes it look oldest.
    std::erase_if(backups, [&](const Written &backup) {
        return QFileInfo(backup.path).absoluteFilePath() == freshPath;
    });
    QStringList removed;
    // The fresh backup fills one place: with keep 30 and 32 others, 32 - 29 = 3 go. A keep below 1
    // acts as 1, and a negative result removes nothing.
    const int older = int(backups.size()) - (std::max(keep, 1) - 1);
    // A file that cannot be deleted is left out of the returned list and does not stop the rest.
    for (int i = 0; i < older; ++i)
        if (QFile::remove(backups[size_t(i)].path))
            removed.append(backups[size_t(i)].path);
    return removed;
}

// Called before publishing, so a dated name does not appear while its contents may still be only
// in memory.
void SyncBackupFile(const QString &path, const WriteFailure &failure)
{
    const int fd = ::open(QFile::encodeName(path).constData(), O_RDONLY | O_CLOEXEC);
    if (fd < 0)
        throw Exception(failure(WriteFailureReason(path, errno)));
    const int synced = ::fsync(fd);
    // Saved at once, because close may change errno.
    const int error = errno;
    ::close(fd);
    if (synced != 0)
        throw Exception(failure(WriteFailureReason(path, error)));
}

QString WriteFailureReason(const QString &path, int error)
{
    // An exhausted quota (EDQUOT) is reported like a full disk.
    if (error == ENOSPC || error == EDQUOT)
        return Tr(Msg::DiskFull).arg(QFileInfo(path).absolutePath(), freeBytes(path));
    return QString::fromLocal8Bit(std::strerror(error));
}

/*
 * Backs up a catalogue kept in an SQLite file or on a server, and restores one from a backup. The
 * public functions choose by kind: a server's catalogue goes to the server functions, a file's to
 * backUpFile or restoreFile here. Those two write a partial file, flush it and only then give it
 * its final name, so a failure during the copying does not touch the file already under that name.
 * Failures are thrown as translated text, while an owner that cannot be kept is only a warning in
 * the result.
 */
#include "CatalogueBackup.h"

#include "CatalogueBackupChecks.h"
#include "CatalogueBackupFolder.h"
#include "CatalogueInUse.h"
#include "catalogue/CatalogueConfig.h"
#include "catalogue/Messages.h"
#include "catalogue/server/ServerCatalogue.h"
#include "catalogue/store/CatalogueAccess.h"
#include "platform/data/sqlite/SqliteConnection.h"
#include "platform/failure/Exception.h"

#include <QDir>
#include <QFileInfo>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <fcntl.h>
#include <grp.h>
#include <pwd.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

// How long a backup waits for a writer's transaction to end before it gives up.
constexpr int kBusyTimeoutMs = 10000;

// Opens a database file for the backup, or throws the text `failure` makes of SQLite's reason.
std::unique_ptr<SqliteConnection> openDatabase(const QString &path, int flags, const WriteFailure &failure)
{
    // SQLite's exception becomes the program's own, with a text from the caller that says what was
    // being done to which file.
    try {
        return std::make_unique<SqliteConnection>(path, flags, kBusyTimeoutMs);
    } catch (const EDatabaseError &e) {
        throw Exception(failure(e.Message()));
    }
}

WriteFailure readFailure(const QString &path)
{
    // The path is captured by value because the returned function outlives this call.
    return [path](const QString &reason) { return Tr(Msg::CannotRead).arg(path, reason); };
}

// Copies the whole of `source` into the database file at `destination` through the online
// backup, always of one committed state. A write into the copy that the disk refused names the
// copy and the full disk; anything else is the catalogue's.
void copyDatabase(const SqliteConnection &source, const QString &destination,
                  const WriteFailure &writeFailure, const Progress &progress)
{
    const auto target = openDatabase(destination, SqliteOpen::ReadWrite, writeFailure);
    // The copy returns its failure instead of throwing it, so each kind has to become an exception
    // here. Whatever leaves the switch is blamed on the source.
    const SqliteBackupFailure failure = SqliteCopyDatabase(source, *target, progress);
    switch (failure.kind) {
    case SqliteBackupFailure::None:
        return;
    case SqliteBackupFailure::DiskFull:
        throw Exception(writeFailure(WriteFailureReason(destination, ENOSPC)));
    // The system's error number makes the text when there is one; 0 means that only SQLite's own
    // text is known.
    case SqliteBackupFailure::TargetWriteError:
        throw Exception(writeFailure(
            failure.systemError != 0 ? WriteFailureReason(destination, failure.systemError) : failure.text));
    case SqliteBackupFailure::Other:
        break;
    }
    throw Exception(Tr(Msg::CannotRead).arg(source.FileName(), failure.text));
}

BackupNaming namingOf(const QFileInfo &catalogue)
{
    // "db.mdb" gives "db" and ".mdb", and "school.old.mdb" gives "school.old" and ".mdb". A name
    // without a suffix gets an empty one, not a lone dot.
    return {catalogue.completeBaseName(),
            catalogue.suffix().isEmpty() ? QString() : u'.' + catalogue.suffix()};
}

void refuseOtherWriters(const QString &cataloguePath)
{
    const QList<qint64> writers = ProcessesWritingTo(cataloguePath);
    if (writers.isEmpty())
        return;
    throw Exception(Tr(Msg::CatalogueInUse).arg(cataloguePath, WritersText(writers)));
}

// Copies the bytes of `from` into the open, empty file `to`; returns 0 or the errno of the
// failed write (or read, as a negative number).
int copyBytes(const QString &from, const QString &to)
{
    // Plain reads and writes, with no SQLite between, so the contents need not be a readable
    // database.
    const int in = ::open(QFile::encodeName(from).constData(), O_RDONLY | O_CLOEXEC);
    if (in < 0)
        return -errno;
    const int out = ::open(QFile::encodeName(to).constData(), O_WRONLY | O_TRUNC | O_CLOEXEC);
    if (out < 0) {
        // Saved first, because close() may overwrite errno.
        const int error = errno;
        ::close(in);
        return error;
    }
    int result = 0;
    // One MiB at a time. It can stay uninitialised, since only the `got` bytes just read are
    // written out.
    QByteArray buffer(1 << 20, Qt::Uninitialized);
    for (;;) {
        const ssize_t got = ::read(in, buffer.data(), size_t(buffer.size()));
        if (got < 0) {
            result = -errno;
            break;
        }
        if (got == 0)
            break;
        // write() may take less than it was given: if 4096 of 10000 bytes go out, the next call
        // starts at 4096 with the remaining 5904.
        for (ssize_t written = 0; written < got;) {
            const ssize_t n = ::write(out, buffer.constData() + written, size_t(got - written));
            if (n < 0) {
                result = errno;
                break;
            }
            written += n;
        }
        // The break above leaves only the inner loop; this one ends the copying.
        if (result != 0)
            break;
    }
    ::close(in);
    // Some file systems report a failed write only on close, so its result counts too, unless an
    // earlier error is already held.
    if (::close(out) != 0 && result == 0)
        result = errno;
    return result;
}

// The current catalogue's bytes, damaged or not, as a backup that retention never removes, in
// the backup folder of the catalogue as it was named (a link's folder, not its target's).
QString keepCurrent(const QString &file, const QString &cataloguePath)
{
    const QFileInfo catalogue(cataloguePath);
    const QString folder = DefaultBackupFolder(cataloguePath);
    MakeBackupFolder(folder);
    auto partial = PartialBackupFile(folder, catalogue.fileName());
    const WriteFailure failure = [&](const QString &reason) {
        return Tr(Msg::KeepCurrentFailed).arg(partial->fileName(), file, reason);
    };
    // The sign tells the side that failed: a negative number blames the catalogue being read, a
    // positive one the backup being written.
    const int error = copyBytes(file, partial->fileName());
    if (error < 0)
        throw Exception(Tr(Msg::CannotRead).arg(file, QString::fromLocal8Bit(std::strerror(-error))));
    if (error > 0)
        throw Exception(failure(WriteFailureReason(partial->fileName(), error)));
    // Flushed before it is published, so the final name is not given to data that may not have
    // reached the disk.
    SyncBackupFile(partial->fileName(), failure);
    const QString kept =
        PublishBackup(partial->fileName(), folder, namingOf(catalogue), QStringLiteral("-before-restore"));
    // Turned off only after publishing, so that an exception before this point leaves the partial
    // file to be removed with its object.
    partial->setAutoRemove(false);
    return kept;
}

// The file a restore writes: a symbolic link's target (followed link by link when it leads
// nowhere yet), so the link stays as the administrator made it.
QString restoredFile(const QString &cataloguePath)
{
    QFileInfo info(cataloguePath);
    if (!info.isSymLink())
        return info.absoluteFilePath();
    // exists() follows the link, so it is false for a link that leads nowhere. canonicalFilePath()
    // would return an empty string for that, hence the walk below.
    if (info.exists())
        return info.canonicalFilePath();
    QString path = info.absoluteFilePath();
    // The limit of 40 steps ends the walk when links lead round in a circle.
    for (int depth = 0; depth < 40 && QFileInfo(path).isSymLink(); ++depth)
        path = QFileInfo(path).symLinkTarget();
    return path;
}

// Device and inode are compared instead of the paths, so a link to the same file is recognised
// under another name. If either file cannot be examined, as with a target that does not exist yet,
// the answer is no.
bool sameFile(const QString &a, const QString &b)
{
    struct stat first {
    }, second{};
    return ::stat(QFile::encodeName(a).constData(), &first) == 0 &&
           ::stat(QFile::encodeName(b).constData(), &second) == 0 && first.st_dev == second.st_dev &&
           first.st_ino == second.st_ino;
}

QString ownerText(uid_t uid, gid_t gid)
{
    // An id without an entry in the system's user or group list is shown as its number.
    const struct passwd *user = ::getpwuid(uid);
    const struct group *group = ::getgrgid(gid);
    return (user ? QString::fromLocal8Bit(user->pw_name) : QString::number(uid)) + u':' +
           (group ? QString::fromLocal8Bit(group->gr_name) : QString::number(gid));
}

void keepOwnerAndMode(const QString &path, const struct stat &replaced, const QString &shownPath,
                      QStringList &warnings)
{
    // Opened for reading only, which is enough for changing owner and mode through the descriptor.
    const int fd = ::open(QFile::encodeName(path).constData(), O_RDONLY | O_CLOEXEC);
    if (fd < 0)
        throw Exception(Tr(Msg::CannotWrite).arg(path, QString::fromLocal8Bit(std::strerror(errno))));
    KeepOwnerAndMode(fd, replaced, shownPath, warnings);
    ::close(fd);
}

void syncFolder(const QString &folder)
{
    // Flushing the folder makes the rename itself last through a power failure. It is an extra: a
    // folder that cannot be opened is passed over, since the new file is already in place.
    const int fd = ::open(QFile::encodeName(folder).constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd >= 0) {
        ::fsync(fd);
        ::close(fd);
    }
}

// The order matters: check the source, copy, check the copy, flush, publish, and only then remove
// old backups. An exception at any earlier step therefore leaves the older backups as they were.
BackupResult backUpFile(const QString &cataloguePath, const QString &folder, int keep,
                        const Progress &progress)
{
    RequireRegularFile(cataloguePath, Tr(Msg::BackupSourceNotRegular));
    CheckCatalogueFile(cataloguePath);
    const QFileInfo catalogue(cataloguePath);
    // Read-write, so that a journal left by a writer that died is rolled back first, as the
    // program itself would; nothing else is written.
    const auto source = openDatabase(cataloguePath, SqliteOpen::ReadWrite, readFailure(cataloguePath));
    MakeBackupFolder(folder);
    auto partial = PartialBackupFile(folder, catalogue.fileName());
    const WriteFailure failure = [&](const QString &reason) {
        return Tr(Msg::BackupWriteFailed).arg(cataloguePath, QDir(folder).absolutePath(), reason);
    };
    copyDatabase(*source, partial->fileName(), failure, progress);
    // The copy is examined, not the source, and while it is still partial, so one with a problem
    // is not published as a backup.
    const QString problem = IntegrityProblemOf(partial->fileName());
    if (!problem.isEmpty())
        throw Exception(Tr(Msg::CopyNotSound).arg(cataloguePath, problem));
    SyncBackupFile(partial->fileName(), failure);
    BackupResult result;
    result.backup = PublishBackup(partial->fileName(), folder, namingOf(catalogue));
    partial->setAutoRemove(false);
    // The new backup is passed along with the number to keep, so the removal knows which file was
    // just made.
    result.removed = RemoveOldBackups(folder, namingOf(catalogue), keep, result.backup);
    if (const QString warning = OpenFolderWarning(folder); !warning.isEmpty())
        result.warnings.append(warning);
    return result;
}

RestoreResult restoreFile(const QString &backupPath, const QString &cataloguePath, const Progress &progress)
{
    RequireRegularFile(backupPath, Tr(Msg::RestoreNotRegular));
    const QString target = restoredFile(cataloguePath);
    // Restoring a file onto itself is refused before anything is locked or written. The target is
    // compared after links are resolved.
    if (sameFile(backupPath, target))
        throw Exception(Tr(Msg::SameFile).arg(backupPath));
    // The backup is checked before the current catalogue is touched, so an unsuitable one costs
    // nothing.
    CheckRestorable(backupPath);
    RestoreResult result;
    // Declared out here so that the lock, once taken, is held until the function ends, past the
    // rename.
    std::unique_ptr<CatalogueExclusiveLock> lock;
    struct stat replaced {};
    // lstat also keeps the old file's owner and mode in `replaced`, for use after the copy. When
    // it fails, the target is taken as not there yet, and there is nothing to lock or keep.
    const bool replacing = ::lstat(QFile::encodeName(target).constData(), &replaced) == 0;
    if (replacing) {
        RequireRegularFile(target, Tr(Msg::RestoreNotRegular));
        CheckCatalogueFile(target);
        lock = std::make_unique<CatalogueExclusiveLock>(target);
        // The lock comes first, then the search for processes writing to the file, and the current
        // bytes are copied only after both.
        refuseOtherWriters(target);
        result.keptCurrent = keepCurrent(target, cataloguePath);
    }
    const QFileInfo targetInfo(target);
    // Made in the target's own folder, because rename() cannot move a file from one file system to
    // another.
    auto replacement = PartialBackupFile(targetInfo.absolutePath(), targetInfo.fileName());
    const WriteFailure failure = [&](const QString &reason) {
        return Tr(Msg::RestoreWriteFailed).arg(replacement->fileName(), target, reason);
    };
    {
        // The block closes the backup's connection as soon as the copy is done.
        const auto backup = openDatabase(backupPath, SqliteOpen::ReadOnly, readFailure(backupPath));
        copyDatabase(*backup, replacement->fileName(), failure, progress);
    }
    // A replaced file passes on its owner and mode. A new one gets 0644: the owner reads and
    // writes, group and others read.
    if (replacing)
        keepOwnerAndMode(replacement->fileName(), replaced, target, result.warnings);
    else
        QFile::setPermissions(replacement->fileName(),
                              QFile::ReadOwner | QFile::WriteOwner | QFile::ReadGroup | QFile::ReadOther);
    SyncBackupFile(replacement->fileName(), failure);
    // rename() puts the new file in place of the old in one step, so the path does not go through
    // a moment without a catalogue. If it fails, the old file is still there.
    if (std::rename(QFile::encodeName(replacement->fileName()).constData(),
                    QFile::encodeName(target).constData()) != 0)
        throw Exception(Tr(Msg::CannotWrite).arg(target, QString::fromLocal8Bit(std::strerror(errno))));
    // After the rename the partial name is gone, and there is nothing left to remove.
    replacement->setAutoRemove(false);
    syncFolder(targetInfo.absolutePath());
    return result;
}

} // namespace

// Only the superuser may give a file away; anyone may keep their own file's group when they
// belong to it. An owner that cannot be kept is a warning, not a refusal: the new file is what
// the librarian asked for.
void KeepOwnerAndMode(int fd, const struct stat &replaced, const QString &shownPath, QStringList &warnings)
{
    struct stat now {};
    ::fstat(fd, &now);
    // Nothing is changed when owner and group already agree, so an ordinary user restoring their
    // own file gets no warning.
    if ((now.st_uid != replaced.st_uid || now.st_gid != replaced.st_gid) &&
        ::fchown(fd, replaced.st_uid, replaced.st_gid) != 0) {
        // Kept for the warning, because the calls that follow may change errno.
        const int error = errno;
        // The refused call changed neither id, so the group is tried alone; an owner of -1 means
        // leave it as it is. The warning below then shows what the file really ended up with.
        if (now.st_gid != replaced.st_gid)
            ::fchown(fd, uid_t(-1), replaced.st_gid);
        ::fstat(fd, &now);
        warnings.append(Tr(Msg::OwnerNotKept)
                            .arg(shownPath, ownerText(now.st_uid, now.st_gid),
                                 ownerText(replaced.st_uid, replaced.st_gid),
                                 QString::fromLocal8Bit(std::strerror(error))));
    }
    ::fchmod(fd, replaced.st_mode & 07777);
}

QString DefaultBackupFolder(const CatalogueAddress &catalogue)
{
    // A server has no folder of its own here, so the current one is used. For a file it is the
    // folder of the path as given: /srv/library/db.mdb gives /srv/library/backups.
    if (catalogue.IsServer())
        return QDir::current().filePath(QStringLiteral("backups"));
    return QFileInfo(catalogue.Path()).absoluteDir().filePath(QStringLiteral("backups"));
}

BackupResult BackUpCatalogue(const CatalogueAddress &catalogue, const QString &folder, int keep,
                             const Progress &progress)
{
    // An empty `folder` is passed to the server's backup as it is; only the file branch fills in
    // the default here.
    if (catalogue.IsServer())
        return BackUpServerCatalogue(catalogue.ConnectionString(), folder, keep, progress);
    return backUpFile(catalogue.Path(), folder.isEmpty() ? DefaultBackupFolder(catalogue) : folder, keep,
                      progress);
}

ProgramCatalogue FindProgramCatalogue(const QString &programFolder)
{
    ProgramCatalogue found;
    found.server = ReadCatalogueServer(programFolder);
    // A configured server wins, and the file is named only without one, so a caller can tell the
    // kind by whether `server` is empty. The file is not looked for here.
    if (found.server.isEmpty())
        found.file = QDir(programFolder).filePath(QStringLiteral("db.mdb"));
    return found;
}

BackupResult BackUpProgramCatalogue(const QString &programFolder, const QString &folder, int keep,
                                    const Progress &progress)
{
    const ProgramCatalogue catalogue = FindProgramCatalogue(programFolder);
    // Here the default lies in the program's folder for both kinds, not in the current folder as
    // DefaultBackupFolder has it for a server.
    const QString into = folder.isEmpty() ? QDir(programFolder).filePath(QStringLiteral("backups")) : folder;
    if (!catalogue.server.isEmpty())
        return BackUpServerCatalogue(catalogue.server, into, keep, progress);
    return backUpFile(catalogue.file, into, keep, progress);
}

RestoreResult RestoreCatalogue(const QString &backupPath, const CatalogueAddress &catalogue,
                               const Progress &progress)
{
    if (catalogue.IsServer())
        return RestoreServerCatalogue(backupPath, catalogue.ConnectionString(), progress);
    return restoreFile(backupPath, catalogue.Path(), progress);
}

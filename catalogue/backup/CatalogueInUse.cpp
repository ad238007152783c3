#include "CatalogueInUse.h"

#include "catalogue/Messages.h"
#include "platform/data/sqlite/SqliteConnection.h"
#include "platform/failure/Exception.h"

#include <QDir>
#include <QFile>
#include <QList>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

// Refused as in use by the processes that have it open for writing, where /proc shows them, or
// by an unnamed holder of its lock.
QString inUse(const QString &path)
{
    const QList<qint64> writers = ProcessesWritingTo(path);
    return Tr(Msg::CatalogueInUse).arg(path, writers.isEmpty() ? Tr(Msg::LockHeld) : WritersText(writers));
}

// The access mode from /proc/PID/fdinfo/FD's "flags:" line (octal), or -1 when unreadable.
int accessModeOf(const QString &fdinfo)
{
    QFile file(fdinfo);
    if (!file.open(QIODevice::ReadOnly))
        return -1;
    // /proc files report no size, so they are read whole rather than up to an end.
    for (const QByteArray &line : file.readAll().split('\n')) {
        if (line.startsWith("flags:")) {
            bool ok = false;
            const int flags = line.mid(6).trimmed().toInt(&ok, 8);
            return ok ? (flags & O_ACCMODE) : -1;
        }
    }
    return -1;
}

bool writesTo(const QString &processDir, const struct stat &target)
{
    const QDir fds(processDir + QStringLiteral("/fd"));
    for (const QString &fd : fds.entryList(QDir::AllEntries | QDir::System | QDir::NoDotAndDotDot)) {
        struct stat opened {};
        if (::stat(QFile::encodeName(fds.filePath(fd)).constData(), &opened) != 0)
            continue;
        if (opened.st_dev != target.st_dev || opened.st_ino != target.st_ino)
            continue;
        const int mode = accessModeOf(processDir + QStringLiteral("/fdinfo/") + fd);
        if (mode == O_WRONLY || mode == O_RDWR)
            return true;
    }
    return false;
}

} // namespace

CatalogueExclusiveLock::CatalogueExclusiveLock(const QString &path)
{
    try {
        // No busy timeout: any lock another connection holds answers busy at once.
        db_ = std::make_unique<SqliteConnection>(path, SqliteOpen::ReadWrite);
    } catch (const EDatabaseError &e) {
        throw Exception(Tr(Msg::CannotWrite).arg(path, e.Message()));
    }
    try {
        if (!db_->TryExecute(QStringLiteral("BEGIN EXCLUSIVE")))
            throw Exception(inUse(path));
        held_ = true;
    } catch (const EDatabaseError &) {
        // Any other failure to begin leaves the file unlocked, as a lock that is not needed.
    }
    // A write-ahead log beside the file belongs to connections that may still read or write
    // through it; the exclusive lock does not keep those out.
    if (held_ && QFile::exists(path + QStringLiteral("-wal")))
        throw Exception(inUse(path));
}

CatalogueExclusiveLock::~CatalogueExclusiveLock()
{
    if (held_) {
        try {
            db_->Execute(QStringLiteral("ROLLBACK"));
        } catch (const EDatabaseError &) {
            // Closing the connection below ends the transaction all the same.
        }
    }
}

QList<qint64> ProcessesWritingTo(const QString &path)
{
    struct stat target {};
    if (::stat(QFile::encodeName(path).constData(), &target) != 0)
        return {};
    const QString self = QString::number(::getpid());
    QList<qint64> writers;
    const QDir proc(QStringLiteral("/proc"));
    for (const QString &pid : proc.entryList(QDir::Dirs | QDir::NoDotAndDotDot)) {
        bool numeric = false;
        const qint64 id = pid.toLongLong(&numeric);
        if (numeric && pid != self && writesTo(proc.filePath(pid), target))
            writers.append(id);
    }
    return writers;
}

QString WritersText(const QList<qint64> &processes)
{
    QStringList named;
    for (qint64 id : processes) {
        QFile comm(QStringLiteral("/proc/%1/comm").arg(id));
        const QString program =
            comm.open(QIODevice::ReadOnly) ? QString::fromLocal8Bit(comm.readAll()).trimmed() : QString();
        named.append(Tr(Msg::HeldByProcesses)
                         .arg(program.isEmpty()
                                  ? QString::number(id)
                                  : QStringLiteral("%1 (%2)").arg(QString::number(id), program)));
    }
    return named.join(QStringLiteral(", "));
}

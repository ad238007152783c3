#include "CatalogueInUse.h"

#include "Messages.h"
#include "platform/failure/Exception.h"

#include <QDir>
#include <QFile>
#include <QList>
#include <fcntl.h>
#include <sqlite3.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

QString inUse(const QString &path, const QString &who)
{
    return Tr(Msg::CatalogueInUse).arg(path, who);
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
    const int rc = sqlite3_open_v2(QFile::encodeName(path).constData(), &db_, SQLITE_OPEN_READWRITE, nullptr);
    if (rc != SQLITE_OK) {
        const QString text =
            db_ ? QString::fromUtf8(sqlite3_errmsg(db_)) : QString::fromUtf8(sqlite3_errstr(rc));
        sqlite3_close_v2(db_);
        db_ = nullptr;
        throw Exception(Tr(Msg::CannotWrite).arg(path, text));
    }
    // No busy timeout: any lock another connection holds answers SQLITE_BUSY at once.
    const int begin = sqlite3_exec(db_, "BEGIN EXCLUSIVE", nullptr, nullptr, nullptr);
    if (begin == SQLITE_BUSY || begin == SQLITE_LOCKED) {
        sqlite3_close_v2(db_);
        db_ = nullptr;
        throw Exception(inUse(path, Tr(Msg::LockHeld)));
    }
    held_ = begin == SQLITE_OK;
    // A write-ahead log beside the file belongs to connections that may still read or write
    // through it; the exclusive lock does not keep those out.
    if (held_ && QFile::exists(path + QStringLiteral("-wal"))) {
        sqlite3_close_v2(db_);
        db_ = nullptr;
        throw Exception(inUse(path, Tr(Msg::LockHeld)));
    }
}

CatalogueExclusiveLock::~CatalogueExclusiveLock()
{
    if (held_)
        sqlite3_exec(db_, "ROLLBACK", nullptr, nullptr, nullptr);
    sqlite3_close_v2(db_);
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

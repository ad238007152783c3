/*
 * Opens the named input without blocking, checks on the open descriptor that it is a regular file,
 * and only then reads it whole into memory.
 */
#include "InputFile.h"

#include "catalogue/Messages.h"
#include "platform/failure/Exception.h"

#include <QFile>
#include <QFileInfo>
#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

QByteArray ReadInputFile(const QString &path)
{
    const QFileInfo info(path);
    // A dangling link passes this check, so open fails on it with ENOENT and it is reported as not
    // a regular file rather than missing.
    if (!info.exists() && !info.isSymLink())
        throw Exception(Tr(Msg::FileMissing).arg(path));
    // O_NONBLOCK: opening a pipe nobody writes to returns at once, and fstat then refuses it.
    const int fd = ::open(QFile::encodeName(path).constData(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0) {
        if (errno == ENOENT)
            throw Exception(Tr(Msg::NotRegularFile).arg(path));
        throw Exception(Tr(Msg::CannotRead).arg(path, QString::fromLocal8Bit(std::strerror(errno))));
    }
    struct stat status {};
    if (::fstat(fd, &status) != 0 || !S_ISREG(status.st_mode)) {
        ::close(fd);
        throw Exception(Tr(Msg::NotRegularFile).arg(path));
    }
    QFile file;
    // Once this succeeds the QFile closes the descriptor; when it fails the descriptor is still
    // ours to close.
    if (!file.open(fd, QIODevice::ReadOnly, QFileDevice::AutoCloseHandle)) {
        ::close(fd);
        throw Exception(Tr(Msg::CannotRead).arg(path, file.errorString()));
    }
    QByteArray bytes = file.readAll();
    if (file.error() != QFileDevice::NoError)
        throw Exception(Tr(Msg::CannotRead).arg(path, file.errorString()));
    return bytes;
}

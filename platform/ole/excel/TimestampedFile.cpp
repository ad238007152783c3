// Creating a file under the first free name, with O_EXCL so that no existing file is touched,
// readable and writable by its owner only.

#include "TimestampedFile.h"

#include <QDir>
#include <QFile>
#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <unistd.h>

namespace {

QString candidateName(const QString &stem, int attempt, const QString &suffix)
{
    if (attempt == 1)
        return stem + suffix;
    return QStringLiteral("%1 (%2)%3").arg(stem).arg(attempt).arg(suffix);
}

} // namespace

TimestampedFile CreateTimestampedFile(const QString &folder, const QString &baseName, const QString &suffix,
                                      const QDateTime &time)
{
    constexpr int maxAttempts = 10000;
    const QString stem = QDir(folder).filePath(baseName + QLatin1Char(' ') +
                                               time.toString(QStringLiteral("yyyy-MM-dd HHmmss")));

    TimestampedFile result;
    for (int attempt = 1; attempt <= maxAttempts; ++attempt) {
        result.path = candidateName(stem, attempt, suffix);
        // O_EXCL makes the check for an existing name and the creation one step.
        const int fd =
            ::open(QFile::encodeName(result.path).constData(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0600);
        if (fd >= 0) {
            ::close(fd);
            return result;
        }
        if (errno != EEXIST) {
            result.error = QString::fromLocal8Bit(std::strerror(errno));
            return result;
        }
    }
    result.error = QStringLiteral("every name up to \"%1\" is taken").arg(result.path);
    return result;
}

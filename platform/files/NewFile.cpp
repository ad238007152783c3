#include "NewFile.h"

#include "platform/failure/Exception.h"

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

bool isLink(const QByteArray &path)
{
    struct stat status {};
    return ::lstat(path.constData(), &status) == 0 && S_ISLNK(status.st_mode);
}

QString refusal(const QString &path, const QByteArray &encoded, int error)
{
    // O_NOFOLLOW reports a link as ELOOP, O_EXCL as EEXIST: either way the name is a link.
    if (error == ELOOP || (error == EEXIST && isLink(encoded)))
        return QStringLiteral("%1 — символическая ссылка; документ через ссылку не записывается: укажите "
                              "другое имя файла.")
            .arg(path);
    if (error == EEXIST)
        return QStringLiteral("Файл %1 уже есть; он не перезаписан: укажите новое имя файла.").arg(path);
    return QStringLiteral("Не удалось создать файл %1: %2.")
        .arg(path, QString::fromLocal8Bit(std::strerror(error)));
}

} // namespace

std::unique_ptr<QFile> CreateNewFile(const QString &path, FileAccess access)
{
    const QByteArray encoded = QFile::encodeName(path);
    const mode_t mode = access == FileAccess::OwnerOnly ? 0600 : 0666;
    // O_EXCL with O_CREAT already fails on a link in the last place of the path; O_NOFOLLOW says
    // so again, for any system that would follow it.
    const int descriptor =
        ::open(encoded.constData(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, mode);
    if (descriptor < 0)
        throw Exception(refusal(path, encoded, errno));
    auto file = std::make_unique<QFile>(path);
    if (!file->open(descriptor, QIODevice::WriteOnly, QFileDevice::AutoCloseHandle)) {
        ::close(descriptor);
        ::unlink(encoded.constData());
        throw Exception(QStringLiteral("Не удалось создать файл %1: %2.").arg(path, file->errorString()));
    }
    return file;
}

NewDocument::NewDocument(const QString &path, FileAccess access)
    : path_(path), file_(CreateNewFile(path, access))
{
}

NewDocument::~NewDocument()
{
    if (finished_)
        return;
    file_->close();
    QFile::remove(path_);
}

void NewDocument::Finish()
{
    // A write refused earlier (a full disk) stays in error(); flush() reports the last buffer's.
    const bool written = file_->flush() && file_->error() == QFileDevice::NoError;
    const QString why = file_->errorString();
    file_->close();
    if (!written)
        throw Exception(QStringLiteral("Не удалось записать файл %1: %2.").arg(path_, why));
    finished_ = true;
}

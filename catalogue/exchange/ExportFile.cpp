#include "ExportFile.h"

#include "catalogue/Messages.h"
#include "platform/failure/Exception.h"
#include "platform/files/NewFile.h"

namespace {

// What the buffer holds before it is written out: few system calls, little memory.
constexpr qsizetype kBufferLimit = qsizetype(1) << 20;

} // namespace

ExportFile::ExportFile(const QString &path, FileAccess access) : path_(path)
{
    // An existing file is named in the tool's language; a link, dangling or not, and whatever
    // comes between the check and the creation, are refused by CreateNewFile.
    if (QFile::exists(path))
        throw Exception(Tr(Msg::FileExists).arg(path));
    file_ = CreateNewFile(path, access);
}

ExportFile::~ExportFile()
{
    if (done_)
        return;
    file_->close();
    QFile::remove(path_);
}

void ExportFile::Write(const QByteArray &bytes)
{
    buffer_ += bytes;
    if (buffer_.size() > kBufferLimit)
        writeBuffer();
}

void ExportFile::Finish()
{
    writeBuffer();
    if (!file_->flush())
        throw Exception(Tr(Msg::CannotWrite).arg(path_, file_->errorString()));
    file_->close();
    done_ = true;
}

void ExportFile::writeBuffer()
{
    if (file_->write(buffer_) != buffer_.size())
        throw Exception(Tr(Msg::CannotWrite).arg(path_, file_->errorString()));
    buffer_.clear();
}

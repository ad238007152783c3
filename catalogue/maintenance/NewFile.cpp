#include "NewFile.h"

#include "Messages.h"
#include "platform/failure/Exception.h"

NewFile::NewFile(const QString &path) : file_(path)
{
    if (QFile::exists(path))
        throw Exception(Tr(Msg::FileExists).arg(path));
    if (!file_.open(QIODevice::WriteOnly | QIODevice::NewOnly))
        throw Exception(Tr(Msg::CannotWrite).arg(path, file_.errorString()));
}

NewFile::~NewFile()
{
    if (!done_)
        file_.remove();
}

void NewFile::Write(const QByteArray &bytes)
{
    if (file_.write(bytes) != bytes.size())
        throw Exception(Tr(Msg::CannotWrite).arg(file_.fileName(), file_.errorString()));
}

void NewFile::Finish()
{
    if (!file_.flush())
        throw Exception(Tr(Msg::CannotWrite).arg(file_.fileName(), file_.errorString()));
    file_.close();
    done_ = true;
}

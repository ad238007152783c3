#pragma once
// A file the exports create and write through a buffer: never one that exists already, written
// in large pieces rather than a record at a time, and removed again when the export fails part
// way, so no half-written file is left behind.

#include "platform/files/NewFile.h"

#include <QByteArray>
#include <QFile>
#include <memory>

class ExportFile {
public:
    // Throws Exception when it exists or cannot be made; OwnerOnly for what holds personal data.
    explicit ExportFile(const QString &path, FileAccess access = FileAccess::Shared);
    ~ExportFile(); // removes the file unless Finish() ran
    ExportFile(const ExportFile &) = delete;
    ExportFile &operator=(const ExportFile &) = delete;

    // Appends to the buffer; writes it out once it holds more than a mebibyte. Throws
    // Exception when the file cannot be written.
    void Write(const QByteArray &bytes);
    // Writes what the buffer still holds and closes the file, which is then kept.
    void Finish();

private:
    void writeBuffer();

    // Kept apart: a QFile opened on a descriptor, as CreateNewFile opens it, has no name.
    QString path_;
    std::unique_ptr<QFile> file_;
    QByteArray buffer_;
    bool done_ = false;
};

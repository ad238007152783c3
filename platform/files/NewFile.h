#pragma once
// The one way a document the program or its tools write (catalogue cards, lists of literature,
// registers, labels, journals) comes into being: a new file, created exclusively and without
// following a link (O_CREAT | O_EXCL | O_NOFOLLOW), so that a name planted in a shared folder,
// an existing file or a link to another user's file, is refused instead of written through.

#include <QFile>
#include <QString>
#include <memory>

enum class FileAccess {
    // 0600: readable and writable by its owner only, for what holds personal data (readers,
    // loans) or is the user's own.
    OwnerOnly,
    // 0666 less the umask, as any new file of the user: documents about the books themselves,
    // made to be printed or handed to colleagues.
    Shared,
};

// Creates the file `path`, which must not exist (not even as a link, dangling or not), and
// returns it open for writing. Throws Exception, with a Russian text naming the path, when the
// name is taken by a file or a link or the file cannot be made.
std::unique_ptr<QFile> CreateNewFile(const QString &path, FileAccess access);

// A document being written into a file made by CreateNewFile: removed again unless Finish()
// ran, so that a failure part way leaves no half-written document behind.
class NewDocument {
public:
    NewDocument(const QString &path, FileAccess access); // throws as CreateNewFile does
    ~NewDocument();
    NewDocument(const NewDocument &) = delete;
    NewDocument &operator=(const NewDocument &) = delete;

    QIODevice &Device() { return *file_; }
    const QString &Path() const { return path_; }
    // Writes out what is buffered and closes the file, which is then kept. Throws Exception
    // naming the path when the disk refused part of it.
    void Finish();

private:
    QString path_;
    std::unique_ptr<QFile> file_;
    bool finished_ = false;
};

#pragma once
// A file the exports create: never one that exists already, and removed again when the export
// fails part way, so no half-written file is left behind.

#include <QByteArray>
#include <QFile>

class NewFile {
public:
    explicit NewFile(const QString &path); // throws Exception when it exists or cannot be made
    ~NewFile();                            // removes the file unless Finish() ran
    void Write(const QByteArray &bytes);
    void Finish();

private:
    QFile file_;
    bool done_ = false;
};

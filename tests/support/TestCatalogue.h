#pragma once
// Test helpers: a temporary program directory with a catalogue file made for the test, reading
// the file back with SQLite directly, and a responder that records and answers message boxes.

#include "platform/application/MessageBoxes.h"

#include <QStringList>
#include <QTemporaryDir>
#include <functional>
#include <memory>
#include <vector>

class TestServer;

// A record of the catalogue as eight texts, in column order (УДК ... ISBN).
using BookRow = QStringList;

// With OnServer(true) (the table tests built for the server), Create() also makes a database of
// its own on the test server with the same records and writes the program directory's
// tomariy.conf naming it as the librarian; Execute() and Rows() then work on the server.
class TestCatalogue {
public:
    TestCatalogue(); // an empty program directory
    ~TestCatalogue();
    static void SetOnServer(bool onServer);
    bool OnServer() const { return server_ != nullptr; }
    TestServer *Server() const { return server_.get(); }
    QString Directory() const { return dir_.path(); }
    QString DatabasePath() const { return dir_.filePath(QStringLiteral("db.mdb")); }

    // Creates db.mdb with the catalogue's schema and the given records.
    void Create(const std::vector<BookRow> &rows = {});
    // Writes the program directory's tomariy.conf.
    void WriteConfig(const QByteArray &text) const;
    // Runs SQL on the file (schema variants, another program's changes).
    void Execute(const QString &sql) const;
    // The records of Main in rowid order, eight texts each; a missing value reads as "<null>".
    std::vector<BookRow> Rows() const;
    // The rows of Details in key order, the key and the seven texts each ("<null>" for a
    // missing value); none when the catalogue has no such table. On the server as its owner.
    std::vector<QStringList> DetailsRows() const;
    // The same with the key and the columns named, in that order.
    std::vector<QStringList> DetailsRows(const QStringList &columns) const;
    // Replaces Details with the table as the version before the whole values and the source
    // made it (on the server owned by the administrator, the librarian let in).
    void MakeOlderDetails() const;
    QString IntegrityCheck() const;

private:
    std::vector<QStringList> fileDetailsRows(const QString &sql, int width) const;

    QTemporaryDir dir_;
    std::unique_ptr<TestServer> server_;
};

// The message of the failure the operation throws, or "<no failure>".
QString FailureOf(const std::function<void()> &operation);

// A file's bytes (empty when it cannot be read), to show that a file was left untouched.
QByteArray FileBytes(const QString &path);

// The first bytes of a Microsoft Access (Jet 4) file, padded with zeros to `size`.
QByteArray AccessFileBytes(int size);
// Bytes that are no known file format, the same on every run.
QByteArray NoiseBytes(int size);

// Records every box and answers it with the next queued answer (IDOK when none is queued).
class BoxRecorder {
public:
    BoxRecorder();
    ~BoxRecorder();
    void Answer(int answer) { answers_.push_back(answer); }
    const std::vector<MessageBoxRequest> &Boxes() const { return boxes_; }
    QStringList Texts() const;
    void Clear() { boxes_.clear(); }

private:
    std::vector<MessageBoxRequest> boxes_;
    std::vector<int> answers_;
};

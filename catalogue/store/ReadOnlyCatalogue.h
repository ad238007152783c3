#pragma once
// A catalogue opened for reading only, through the program's connection component, for the
// commands that must change nothing: the export and the check.

#include "catalogue/store/CatalogueAddress.h"
#include "platform/data/TADOConnection.h"

#include <memory>

class CatalogueStore;

class ReadOnlyCatalogue {
public:
    // Refuses a missing or Access file, then opens the file read-only; throws EDatabaseError
    // with the engine's text for a file that is no SQLite database.
    explicit ReadOnlyCatalogue(const QString &path);

    TADOConnection &Connection() { return connection_; }
    sqlite3 *Handle() const { return connection_.Handle(); }

private:
    TADOConnection connection_;
};

// The catalogue that the exports and the check read through the catalogue store: a file opened
// read-only as above, or a server, refused when it has no table Main.
class CatalogueForReading {
public:
    explicit CatalogueForReading(const CatalogueAddress &catalogue);
    ~CatalogueForReading();

    CatalogueStore &Store() { return *store_; }
    // What the program would report opening a file's table Main; empty when it opens, and for a
    // server, whose opening is its store's.
    QString OpeningFailure();
    // Refuses a file the program could not open, with the program's text and the file's name.
    void RequireProgramOpens();

private:
    QString path_;
    std::unique_ptr<ReadOnlyCatalogue> file_;
    std::unique_ptr<CatalogueStore> store_;
};

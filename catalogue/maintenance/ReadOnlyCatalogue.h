#pragma once
// A catalogue opened for reading only, through the program's connection component, for the
// commands that must change nothing: the export and the check.

#include "platform/data/TADOConnection.h"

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

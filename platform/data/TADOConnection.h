#pragma once
// The connection component: opens one database file named by its connection string, shared
// with other programs, never creating it. Our engine is SQLite; a Jet or otherwise foreign file
// is refused with a clear text instead of SQLite's bare "file is not a database".

#include "TableEngine.h"

#include <QObject>
#include <QString>
#include <memory>

struct sqlite3;

enum TConnectMode { cmUnknown, cmRead, cmWrite, cmReadWrite, cmShareDenyRead, cmShareDenyWrite,
                    cmShareExclusive, cmShareDenyNone };

class TADOConnection : public QObject {
    Q_OBJECT
public:
    explicit TADOConnection(QObject *owner = nullptr);
    ~TADOConnection() override;

    QString ConnectionString;
    QString Provider;
    bool LoginPrompt = false;
    TConnectMode Mode = cmShareDenyNone;
    bool KeepConnection = true;
    // How long a store waits for another program's lock before it is refused.
    int BusyTimeoutMs = 5000;

    bool Connected() const { return db_ != nullptr; }
    // Opening parses the connection string and opens its data source; throws EDatabaseError
    // with the engine's text (or ours, for a file that is not a SQLite database).
    void SetConnected(bool connected);
    void Open() { SetConnected(true); }
    void Close() { SetConnected(false); }

    bool ReadOnly() const;  // the file could only be opened for reading
    QString FileName() const { return fileName_; }

    // The engine of one table of the open connection, for a table component.
    std::unique_ptr<TableEngine> OpenTable(TableDefinition definition) const;

    // The engine handle, for the companion tool's direct work on the file.
    sqlite3 *Handle() const { return db_; }

private:
    void open();

    sqlite3 *db_ = nullptr;
    QString fileName_;
};

#pragma once
// The connection component: opens the catalogue's data source and hands each table component the
// engine of its table (OpenTable). That is a database file named by its connection string,
// shared with other programs and never created here, opened by the SQLite engine (sqlite/); a Jet
// or otherwise foreign file is refused with a clear text instead of SQLite's bare "file is not a
// database". When Server names a PostgreSQL server, the PostgreSQL engine (postgres/) opens that
// server instead of the file.

#include "TableEngine.h"

#include <QObject>
#include <QString>
#include <functional>
#include <memory>

struct sqlite3;
class PgConnection;
class SqliteConnection;

// Our words for a server's refusals of a store, where the server's own text does not say what
// became of the record: %1 is the server's text. An empty text passes the server's on as it is.
struct ServerStoreWords {
    QString storeConflict = StoreConflictText();  // the record changed or went since it was read
    QString deleteConflict = StoreConflictText(); // the same, for a delete
    QString lockTimeout;                          // another program held the record past the lock timeout
    QString deleteLockTimeout;                    // the same, for a delete
    QString storeServerGone;                      // the server could not be reached for a store
    QString deleteServerGone;                     // the same, for a delete
};

enum TConnectMode {
    cmUnknown,
    cmRead,
    cmWrite,
    cmReadWrite,
    cmShareDenyRead,
    cmShareDenyWrite,
    cmShareExclusive,
    cmShareDenyNone
};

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
    // A libpq connection string or URI; empty for the file of ConnectionString.
    QString Server;
    // How long one statement on the server may run before it is cancelled.
    int StatementTimeoutMs = 10000;
    // The refusal of a store after the file was replaced under the open connection (restored
    // from a backup, another file renamed over it): SQLite's own text would say "attempt to write
    // a readonly database". The program hands in its users' words; the default is English.
    QString FileReplacedText = QStringLiteral(
        "The database file was replaced by another file since it was opened; the change was not "
        "stored. Restart the program");
    ServerStoreWords ServerWords;
    // Runs before every opening and may set the settings above; what it throws is the
    // opening's failure.
    std::function<void(TADOConnection &)> BeforeOpen;

    bool Connected() const { return file_ != nullptr || server_ != nullptr; }
    // Opening parses the connection string and opens its data source; throws EDatabaseError
    // with the engine's text (or ours, for a file that is not a SQLite database).
    void SetConnected(bool connected);
    void Open() { SetConnected(true); }
    void Close() { SetConnected(false); }

    bool ReadOnly() const; // the file could only be opened for reading
    QString FileName() const { return fileName_; }

    // The engine of one table of the open connection, for a table component.
    std::unique_ptr<TableEngine> OpenTable(TableDefinition definition) const;

    // The engine handle, for the companion tool's direct work on the file; null on a server.
    sqlite3 *Handle() const;
    // The server connection, for the companion tool; null on a file.
    PgConnection *ServerConnection() const { return server_.get(); }

private:
    void open();

    std::unique_ptr<SqliteConnection> file_;
    std::unique_ptr<PgConnection> server_;
    QString fileName_;
};

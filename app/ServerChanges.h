#pragma once
// Other workstations' changes, live: on a catalogue on a server, the main window's table is
// kept up to date with what other programs store, by a change feed polled every second. On a
// file nothing of this runs. Changes wait while a modal box or dialog is open, so a record the
// librarian is asked about (the delete confirmation) stays the current one until it closes.

#include <QObject>
#include <vector>

class PgChangeFeed;
class TADOConnection;
class TADOTable;
struct RecordChange;

class ServerChanges : public QObject {
    Q_OBJECT
public:
    ServerChanges(TADOConnection &connection, TADOTable &table, QObject *owner);

    // Between opening the connection and opening the table: notes how far the server's
    // changes go, so that none after the table's snapshot is missed. Nothing on a file, or on
    // a server whose catalogue keeps no change counter; a failure only leaves the feed off.
    void MarkBeforeOpening();
    // After the table opened: polls from now on.
    void Start();

    static constexpr int kPollIntervalMs = 1000;

private:
    void deliver(std::vector<RecordChange> changes);

    TADOConnection &connection_;
    TADOTable &table_;
    PgChangeFeed *feed_ = nullptr;
    std::vector<RecordChange> waiting_;
};

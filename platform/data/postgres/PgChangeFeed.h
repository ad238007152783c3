#pragma once
// Learns of the changes other programs store in a table on a PostgreSQL server by polling a
// change counter the server keeps beside it: a table of (key, change number) that triggers fill
// on every store, insert and delete. A standby refuses LISTEN but replays that table, so the
// same poll serves a reading room on a replica.
//
// The poll is one indexed query on a connection of the feed's own, sent and read without ever
// waiting (libpq's non-blocking calls, looked at by a timer of the window's thread), so a slow
// or vanished server never stops the window. A connection that fails or answers too late is
// dropped and made again at a later poll; the feed reports nothing itself.

#include "platform/data/RecordChange.h"
#include "platform/data/TableEngine.h"

#include <QDeadlineTimer>
#include <QObject>
#include <QString>
#include <QTimer>
#include <functional>
#include <vector>

struct pg_conn;
class PgConnection;

class PgChangeFeed : public QObject {
    Q_OBJECT
public:
    struct Counter {
        QString table;  // the change counter's table
        QString key;    // its column of the changed record's key
        QString change; // its column of the change number
    };

    // `table` names the watched table and the columns a change reports, as the table
    // component reads them.
    PgChangeFeed(QString connectionString, TableDefinition table, Counter counter, QObject *owner = nullptr);
    ~PgChangeFeed() override;

    // Takes the highest change number so far, through the caller's `connection`, waiting for
    // the answer: done before the snapshot is read, it makes sure no change after the snapshot
    // is missed (one in between is reported again, which repeats what the snapshot holds).
    // False when the server keeps no counter for the table; the feed then stays idle.
    bool Mark(PgConnection &connection);

    // Polls every `intervalMs` from now on; each poll that brings changes calls OnChanges.
    void Start(int intervalMs);
    void Stop();

    std::function<void(std::vector<RecordChange>)> OnChanges;

    // The highest change number taken so far.
    qint64 LastChange() const { return lastChange_; }
    // How many polls have been answered, for tests and benchmarks.
    int PollsAnswered() const { return pollsAnswered_; }

private:
    enum class Phase { Disconnected, Connecting, Preparing, Idle, Querying };

    void step();
    void startConnecting();
    void continueConnecting();
    void prepare();
    void readPrepared();
    void sendPoll();
    void readAnswer();
    void takeRows(struct pg_result *result);
    void drop();
    void schedule(int ms);
    QString pollSql() const;

    QString connectionString_;
    TableDefinition table_;
    Counter counter_;
    int intervalMs_ = 1000;
    bool marked_ = false;

    pg_conn *conn_ = nullptr;
    Phase phase_ = Phase::Disconnected;
    bool wantsWrite_ = true; // what the connection waits for while it is being made
    QDeadlineTimer phaseDeadline_;
    QDeadlineTimer nextPoll_;
    QTimer timer_;

    qint64 lastChange_ = 0;
    qint64 answerHighest_ = 0;
    int answerRows_ = 0;
    bool answerFailed_ = false;
    std::vector<RecordChange> answer_;
    int pollsAnswered_ = 0;
};

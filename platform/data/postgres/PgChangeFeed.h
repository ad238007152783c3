#pragma once
// Learns of the changes other programs store in a table on a PostgreSQL server by polling a
// change counter the server keeps beside it: a table of (key, change number) that triggers fill
// on every store, insert and delete. A standby refuses LISTEN but replays that table, so the
// same poll serves a reading room on a replica.
//
// The poll is one indexed query on a connection of the feed's own, sent and read without ever
// waiting: libpq's non-blocking calls, run when the window's thread sees the connection's
// socket ready, so an answer is read as fast as the server sends it and a slow or vanished
// server never stops the window. A connection that fails or answers too late is dropped, said
// to be lost, and made again at a later poll.

#include "platform/data/ChangeFeed.h"
#include "platform/data/TableEngine.h"

#include <QDeadlineTimer>
#include <QObject>
#include <QSocketNotifier>
#include <QString>
#include <QTimer>
#include <memory>

struct pg_conn;
struct pg_result;
class PgConnection;

class PgChangeFeed : public QObject, public ChangeFeed {
    Q_OBJECT
public:
    using Counter = ChangeCounter;

    // `table` names the watched table and the columns a change reports, as the table
    // component reads them; `connection` reaches its server, and the feed connects the same way.
    PgChangeFeed(PgConnection &connection, TableDefinition table, Counter counter, QObject *owner = nullptr);
    ~PgChangeFeed() override;

    // Takes the highest change number so far, through the caller's `connection`, waiting for
    // the answer: done before the snapshot is read, it makes sure no change after the snapshot
    // is missed (one in between is reported again, which repeats what the snapshot holds).
    // False when the server keeps no counter for the table; the feed then stays idle.
    bool Mark(PgConnection &connection);

    // Polls every `intervalMs` from now on; each poll that is answered calls OnChanges.
    void Start(int intervalMs) override;

    // How many polls have been answered, for tests and benchmarks.
    int PollsAnswered() const { return pollsAnswered_; }

    // Rows taken at most by one poll; a longer run of changes (a whole catalogue copied in) is
    // taken by polls that follow at once.
    static constexpr int kBatchRows = 5000;

private:
    enum class Phase { Disconnected, Connecting, Preparing, Idle, Querying };

    void onTimer();
    void onSocket();
    void startConnecting();
    void continueConnecting();
    void prepare();
    void sendPoll();
    void readResults();
    void finishResults();
    void takeRows(pg_result *result);
    void answered();
    void drop();
    void watch(QSocketNotifier::Type type);
    void forgetSocket();
    void closeConnection();
    void reportReachable(bool reachable);

    QString connectionString_;
    QByteArray pollSql_;
    QString counterTable_, changeColumn_; // quoted
    int columnCount_ = 0;
    int keyColumn_ = -1;
    int intervalMs_ = 1000;
    bool marked_ = false;
    bool reachable_ = true;

    pg_conn *conn_ = nullptr;
    Phase phase_ = Phase::Disconnected;
    QDeadlineTimer phaseDeadline_;
    QDeadlineTimer nextPoll_;
    QTimer timer_;
    std::unique_ptr<QSocketNotifier> notifier_;

    qint64 lastChange_ = 0;
    qint64 answerHighest_ = 0;
    int answerRows_ = 0;
    bool answerFailed_ = false;
    std::vector<RecordChange> answer_;
    int pollsAnswered_ = 0;
};

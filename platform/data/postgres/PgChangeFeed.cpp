#include "PgChangeFeed.h"

#include "PgConnection.h"
#include "platform/failure/Exception.h"

#include <libpq-fe.h>

namespace {

// How long a connection may take to be made, and a poll to be answered, before it is dropped.
constexpr int kAnswerWithinMs = 5000;
// Over TLS, bytes already taken off the socket and not yet handed over leave it unreadable:
// an answer in flight is then also looked at this often.
constexpr int kTlsLookAgainMs = 50;

// The changes above the last number seen, with each record's values as the table now holds
// them; a record no longer in the table comes with no values.
QString pollSql(PgConnection &c, const TableDefinition &table, const ChangeCounter &counter)
{
    QStringList values;
    for (const QString &column : table.columns)
        values.append(QStringLiteral("m.") + c.Identifier(column));
    return QStringLiteral("SELECT c.%1, c.%2, %3 FROM %4 c LEFT JOIN %5 m ON m.%6 = c.%2 "
                          "WHERE c.%1 > $1::bigint ORDER BY c.%1 LIMIT %7")
        .arg(c.Identifier(counter.change), c.Identifier(counter.key), values.join(u','),
             c.Identifier(counter.table), c.Identifier(table.table),
             c.Identifier(table.columns[table.keyColumn]))
        .arg(PgChangeFeed::kBatchRows);
}

} // namespace

PgChangeFeed::PgChangeFeed(PgConnection &connection, TableDefinition table, Counter counter, QObject *owner)
    : QObject(owner), connectionString_(connection.ConnectionString()),
      pollSql_(pollSql(connection, table, counter).toUtf8()), counterTable_(counter.table),
      changeColumn_(connection.Identifier(counter.change)), columnCount_(int(table.columns.size())),
      keyColumn_(table.keyColumn)
{
    timer_.setSingleShot(true);
    connect(&timer_, &QTimer::timeout, this, &PgChangeFeed::onTimer);
}

PgChangeFeed::~PgChangeFeed()
{
    notifier_.reset();
    PQfinish(conn_);
}

bool PgChangeFeed::Mark(PgConnection &connection)
{
    const QByteArray name = connection.Identifier(counterTable_).toUtf8();
    if (connection.Execute(QStringLiteral("SELECT to_regclass($1) IS NOT NULL"), {QByteArrayView(name)})
            .Text(0, 0) != u"t")
        return false;
    lastChange_ = connection
                      .Execute(QStringLiteral("SELECT coalesce(max(%1), 0) FROM %2")
                                   .arg(changeColumn_, connection.Identifier(counterTable_)))
                      .Text(0, 0)
                      .toLongLong();
    marked_ = true;
    return true;
}

void PgChangeFeed::Start(int intervalMs)
{
    if (!marked_)
        return;
    intervalMs_ = intervalMs;
    nextPoll_ = QDeadlineTimer(intervalMs_);
    timer_.start(intervalMs_);
}

// The timer brings the next poll, and ends a phase that waits on the server too long.
void PgChangeFeed::onTimer()
{
    switch (phase_) {
    case Phase::Disconnected:
        if (nextPoll_.hasExpired())
            startConnecting();
        else
            timer_.start(int(nextPoll_.remainingTime()));
        return;
    case Phase::Idle:
        if (nextPoll_.hasExpired())
            sendPoll();
        else
            timer_.start(int(nextPoll_.remainingTime()));
        return;
    case Phase::Connecting:
    case Phase::Preparing:
    case Phase::Querying:
        if (phaseDeadline_.hasExpired())
            drop();
        else
            onSocket();
        return;
    }
}

void PgChangeFeed::onSocket()
{
    if (phase_ == Phase::Connecting)
        continueConnecting();
    else if (phase_ == Phase::Preparing || phase_ == Phase::Querying)
        readResults();
}

// Follows the connection's socket for what libpq waits for; the socket may change while the
// connection is made (another host of the list, a second try without TLS).
void PgChangeFeed::watch(QSocketNotifier::Type type)
{
    const int socket = conn_ ? PQsocket(conn_) : -1;
    if (notifier_ && notifier_->socket() == socket && notifier_->type() == type) {
        notifier_->setEnabled(true);
        return;
    }
    forgetSocket();
    if (socket < 0)
        return;
    notifier_ = std::make_unique<QSocketNotifier>(qintptr(socket), type);
    connect(notifier_.get(), &QSocketNotifier::activated, this, &PgChangeFeed::onSocket);
}

void PgChangeFeed::forgetSocket()
{
    if (!notifier_)
        return;
    // It may be the one whose signal runs now: it goes once that has returned.
    notifier_->setEnabled(false);
    notifier_.release()->deleteLater();
}

void PgChangeFeed::closeConnection()
{
    forgetSocket();
    PQfinish(conn_);
    conn_ = nullptr;
    phase_ = Phase::Disconnected;
}

void PgChangeFeed::startConnecting()
{
    try {
        conn_ = PgConnection::StartConnecting(connectionString_, PgSessionLimits{});
    } catch (const Exception &) {
        drop();
        return;
    }
    if (PQstatus(conn_) == CONNECTION_BAD) {
        drop();
        return;
    }
    phase_ = Phase::Connecting;
    phaseDeadline_ = QDeadlineTimer(kAnswerWithinMs);
    timer_.start(kAnswerWithinMs);
    // A connection just started waits to write, as if PQconnectPoll had said so.
    watch(QSocketNotifier::Write);
}

void PgChangeFeed::continueConnecting()
{
    switch (PQconnectPoll(conn_)) {
    case PGRES_POLLING_READING:
        watch(QSocketNotifier::Read);
        return;
    case PGRES_POLLING_WRITING:
        watch(QSocketNotifier::Write);
        return;
    case PGRES_POLLING_OK:
        if (PQsetnonblocking(conn_, 1) != 0) {
            drop();
            return;
        }
        prepare();
        return;
    default:
        drop();
        return;
    }
}

// The poll is prepared once per connection: the server plans it once, not at every poll.
void PgChangeFeed::prepare()
{
    if (PQsendPrepare(conn_, "changes", pollSql_.constData(), 1, nullptr) != 1) {
        drop();
        return;
    }
    phase_ = Phase::Preparing;
    phaseDeadline_ = QDeadlineTimer(kAnswerWithinMs);
    timer_.start(kAnswerWithinMs);
    answerFailed_ = false;
    readResults();
}

void PgChangeFeed::sendPoll()
{
    if (PQstatus(conn_) != CONNECTION_OK) {
        drop();
        return;
    }
    const QByteArray last = QByteArray::number(lastChange_);
    const char *parameters[] = {last.constData()};
    if (PQsendQueryPrepared(conn_, "changes", 1, parameters, nullptr, nullptr, 0) != 1) {
        drop();
        return;
    }
    phase_ = Phase::Querying;
    phaseDeadline_ = QDeadlineTimer(kAnswerWithinMs);
    timer_.start(kAnswerWithinMs);
    answer_.clear();
    answerHighest_ = lastChange_;
    answerRows_ = 0;
    answerFailed_ = false;
    readResults();
}

// Takes in what the server has sent of the statement in flight (the preparation or a poll)
// and every result that is whole, then waits for the socket again, or finishes the statement.
void PgChangeFeed::readResults()
{
    const int unsent = PQflush(conn_);
    if (unsent < 0 || PQconsumeInput(conn_) != 1) {
        drop();
        return;
    }
    while (!PQisBusy(conn_)) {
        pg_result *result = PQgetResult(conn_);
        if (!result) {
            finishResults();
            return;
        }
        const int status = PQresultStatus(result);
        if (status == PGRES_TUPLES_OK)
            takeRows(result);
        else if (status != PGRES_COMMAND_OK)
            answerFailed_ = true;
        PQclear(result);
    }
    watch(unsent == 1 ? QSocketNotifier::Write : QSocketNotifier::Read);
    if (PQsslInUse(conn_) == 1)
        timer_.start(int(std::min<qint64>(kTlsLookAgainMs, phaseDeadline_.remainingTime())));
}

void PgChangeFeed::finishResults()
{
    if (answerFailed_) {
        drop();
        return;
    }
    if (notifier_)
        notifier_->setEnabled(false);
    if (phase_ == Phase::Querying) {
        answered();
        return;
    }
    phase_ = Phase::Idle;
    onTimer();
}

void PgChangeFeed::takeRows(pg_result *result)
{
    const int firstValue = 2;
    for (int row = 0; row < PQntuples(result); ++row) {
        ++answerRows_;
        answerHighest_ = std::max(answerHighest_, QByteArray(PQgetvalue(result, row, 0)).toLongLong());
        RecordChange change;
        change.rowId = QByteArray(PQgetvalue(result, row, 1)).toLongLong();
        if (!PQgetisnull(result, row, firstValue + keyColumn_)) {
            RecordValues values;
            values.reserve(size_t(columnCount_));
            for (int c = 0; c < columnCount_; ++c) {
                const int column = firstValue + c;
                if (PQgetisnull(result, row, column))
                    values.push_back(std::nullopt);
                else
                    values.push_back(
                        QByteArray(PQgetvalue(result, row, column), PQgetlength(result, row, column)));
            }
            change.values = std::move(values);
        }
        answer_.push_back(std::move(change));
    }
}

// Answered: the next poll follows at once when this one was cut at its limit.
void PgChangeFeed::answered()
{
    lastChange_ = answerHighest_;
    ++pollsAnswered_;
    phase_ = Phase::Idle;
    const int wait = answerRows_ >= kBatchRows ? 0 : intervalMs_;
    nextPoll_ = QDeadlineTimer(wait);
    timer_.start(wait);
    reportReachable(true);
    std::vector<RecordChange> changes = std::move(answer_);
    answer_.clear();
    if (OnChanges)
        OnChanges(std::move(changes));
}

// A connection that failed or answered too late is given up; the next poll makes a new one.
void PgChangeFeed::drop()
{
    closeConnection();
    answer_.clear();
    nextPoll_ = QDeadlineTimer(intervalMs_);
    timer_.start(intervalMs_);
    reportReachable(false);
}

void PgChangeFeed::reportReachable(bool reachable)
{
    if (reachable == reachable_)
        return;
    reachable_ = reachable;
    if (OnReachable)
        OnReachable(reachable);
}

#include "PgChangeFeed.h"

#include "PgConnection.h"
#include "platform/failure/Exception.h"

#include <libpq-fe.h>
#include <poll.h>

namespace {

// Rows taken at most by one poll; a longer run of changes (a whole catalogue copied in) is
// taken by polls that follow at once.
constexpr int kBatchRows = 5000;
// How long a connection may take to be made, and a poll to be answered, before it is dropped.
constexpr int kAnswerWithinMs = 5000;
// How often a connection being made or a poll in flight is looked at.
constexpr int kLookAgainMs = 10;

// Whether the connection's socket can be read (or written) now, without waiting.
bool socketReady(pg_conn *conn, bool forWriting)
{
    pollfd descriptor{PQsocket(conn), short(forWriting ? POLLOUT : POLLIN), 0};
    return descriptor.fd >= 0 && ::poll(&descriptor, 1, 0) > 0;
}

} // namespace

PgChangeFeed::PgChangeFeed(QString connectionString, TableDefinition table, Counter counter, QObject *owner)
    : QObject(owner), connectionString_(std::move(connectionString)), table_(std::move(table)),
      counter_(std::move(counter))
{
    timer_.setSingleShot(true);
    connect(&timer_, &QTimer::timeout, this, &PgChangeFeed::step);
}

PgChangeFeed::~PgChangeFeed()
{
    PQfinish(conn_);
}

bool PgChangeFeed::Mark(PgConnection &connection)
{
    const QByteArray name = connection.Identifier(counter_.table).toUtf8();
    if (connection.Execute(QStringLiteral("SELECT to_regclass($1) IS NOT NULL"), {QByteArrayView(name)})
            .Text(0, 0) != u"t")
        return false;
    lastChange_ =
        connection
            .Execute(QStringLiteral("SELECT coalesce(max(%1), 0) FROM %2")
                         .arg(connection.Identifier(counter_.change), connection.Identifier(counter_.table)))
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
    schedule(intervalMs_);
}

void PgChangeFeed::Stop()
{
    timer_.stop();
    PQfinish(conn_);
    conn_ = nullptr;
    phase_ = Phase::Disconnected;
}

void PgChangeFeed::schedule(int ms)
{
    timer_.start(std::max(0, ms));
}

void PgChangeFeed::step()
{
    switch (phase_) {
    case Phase::Disconnected:
        if (nextPoll_.hasExpired())
            startConnecting();
        else
            schedule(int(nextPoll_.remainingTime()));
        return;
    case Phase::Connecting:
        if (phaseDeadline_.hasExpired())
            drop();
        else
            continueConnecting();
        return;
    case Phase::Preparing:
        if (phaseDeadline_.hasExpired())
            drop();
        else
            readPrepared();
        return;
    case Phase::Idle:
        if (nextPoll_.hasExpired())
            sendPoll();
        else
            schedule(int(nextPoll_.remainingTime()));
        return;
    case Phase::Querying:
        if (phaseDeadline_.hasExpired())
            drop();
        else
            readAnswer();
        return;
    }
}

// The connection is made without waiting: libpq is asked to go on only when its socket is
// ready for what it waits for, each time the timer comes round.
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
    wantsWrite_ = true;
    phaseDeadline_ = QDeadlineTimer(kAnswerWithinMs);
    continueConnecting();
}

void PgChangeFeed::continueConnecting()
{
    for (;;) {
        if (!socketReady(conn_, wantsWrite_)) {
            schedule(kLookAgainMs);
            return;
        }
        switch (PQconnectPoll(conn_)) {
        case PGRES_POLLING_READING:
            wantsWrite_ = false;
            continue;
        case PGRES_POLLING_WRITING:
            wantsWrite_ = true;
            continue;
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
}

// The changes above the last number seen, with each record's values as the table now holds
// them; a record no longer in the table comes with no values.
QString PgChangeFeed::pollSql() const
{
    auto identifier = [this](const QString &name) {
        const QByteArray utf8 = name.toUtf8();
        char *quoted = PQescapeIdentifier(conn_, utf8.constData(), size_t(utf8.size()));
        const QString result = QString::fromUtf8(quoted);
        PQfreemem(quoted);
        return result;
    };
    QStringList values;
    for (const QString &column : table_.columns)
        values.append(QStringLiteral("m.") + identifier(column));
    return QStringLiteral("SELECT c.%1, c.%2, %3 FROM %4 c LEFT JOIN %5 m ON m.%6 = c.%2 "
                          "WHERE c.%1 > $1::bigint ORDER BY c.%1 LIMIT %7")
        .arg(identifier(counter_.change), identifier(counter_.key), values.join(u','),
             identifier(counter_.table), identifier(table_.table),
             identifier(table_.columns[table_.keyColumn]))
        .arg(kBatchRows);
}

// The poll is prepared once per connection: the server plans it once, not at every poll.
void PgChangeFeed::prepare()
{
    if (PQsendPrepare(conn_, "changes", pollSql().toUtf8().constData(), 1, nullptr) != 1) {
        drop();
        return;
    }
    phase_ = Phase::Preparing;
    phaseDeadline_ = QDeadlineTimer(kAnswerWithinMs);
    answerFailed_ = false;
    readPrepared();
}

void PgChangeFeed::readPrepared()
{
    if (PQflush(conn_) < 0 || PQconsumeInput(conn_) != 1) {
        drop();
        return;
    }
    while (!PQisBusy(conn_)) {
        pg_result *result = PQgetResult(conn_);
        if (!result) {
            if (answerFailed_) {
                drop();
                return;
            }
            phase_ = Phase::Idle;
            step();
            return;
        }
        if (PQresultStatus(result) != PGRES_COMMAND_OK)
            answerFailed_ = true;
        PQclear(result);
    }
    schedule(kLookAgainMs);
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
    answer_.clear();
    answerHighest_ = lastChange_;
    answerRows_ = 0;
    answerFailed_ = false;
    readAnswer();
}

void PgChangeFeed::readAnswer()
{
    if (PQflush(conn_) < 0 || PQconsumeInput(conn_) != 1) {
        drop();
        return;
    }
    while (!PQisBusy(conn_)) {
        pg_result *result = PQgetResult(conn_);
        if (!result) {
            if (answerFailed_) {
                drop();
                return;
            }
            // Answered: the next poll follows at once when this one was cut at its limit.
            lastChange_ = answerHighest_;
            ++pollsAnswered_;
            phase_ = Phase::Idle;
            nextPoll_ = QDeadlineTimer(answerRows_ >= kBatchRows ? 0 : intervalMs_);
            schedule(answerRows_ >= kBatchRows ? 0 : intervalMs_);
            std::vector<RecordChange> changes = std::move(answer_);
            answer_.clear();
            if (OnChanges)
                OnChanges(std::move(changes));
            return;
        }
        if (PQresultStatus(result) == PGRES_TUPLES_OK)
            takeRows(result);
        else
            answerFailed_ = true;
        PQclear(result);
    }
    schedule(kLookAgainMs);
}

void PgChangeFeed::takeRows(pg_result *result)
{
    const int firstValue = 2;
    for (int row = 0; row < PQntuples(result); ++row) {
        ++answerRows_;
        answerHighest_ = std::max(answerHighest_, QByteArray(PQgetvalue(result, row, 0)).toLongLong());
        RecordChange change;
        change.rowId = QByteArray(PQgetvalue(result, row, 1)).toLongLong();
        if (!PQgetisnull(result, row, firstValue + table_.keyColumn)) {
            RecordValues values;
            for (int c = 0; c < table_.columns.size(); ++c) {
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

// A connection that failed or answered too late is given up; the next poll makes a new one.
void PgChangeFeed::drop()
{
    PQfinish(conn_);
    conn_ = nullptr;
    phase_ = Phase::Disconnected;
    answer_.clear();
    nextPoll_ = QDeadlineTimer(intervalMs_);
    schedule(intervalMs_);
}

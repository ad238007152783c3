#include "PgRowReader.h"

#include "platform/failure/Exception.h"

#include <libpq-fe.h>

PgRowReader::PgRowReader(PgConnection &connection, const QString &sql,
                         const std::vector<std::optional<QByteArrayView>> &parameters)
    : connection_(connection)
{
    connection_.EnsureConnected();
    deadline_ = connection_.deadline();
    connection_.send(sql, parameters);
    if (PQsetSingleRowMode(connection_.conn_) != 1)
        connection_.RaiseConnectionError();
}

PgRowReader::~PgRowReader()
{
    if (ended_ || connection_.givenUp_ || PQstatus(connection_.conn_) != CONNECTION_OK)
        return;
    // Left before the last row: the rest is cancelled and read away.
    try {
        connection_.requestCancel();
        connection_.finishStatement({}, deadline_);
    } catch (const Exception &) {
        // The cancel's failure is the expected outcome.
    }
}

std::optional<PgResult> PgRowReader::Next()
{
    QString failure;
    while (!ended_) {
        connection_.awaitInput(deadline_);
        pg_result *next = PQgetResult(connection_.conn_);
        if (!next) {
            ended_ = true;
            break;
        }
        PgResult result(next);
        const int status = PQresultStatus(next);
        if (status == PGRES_SINGLE_TUPLE && failure.isEmpty())
            return result;
        if (status != PGRES_SINGLE_TUPLE && status != PGRES_TUPLES_OK && failure.isEmpty())
            failure = PgFailureText(next, connection_.conn_);
    }
    if (!failure.isEmpty())
        throw EDatabaseError(failure);
    return std::nullopt;
}

#include "PgCopy.h"

#include "platform/failure/Exception.h"

#include <libpq-fe.h>

PgCopyOut::PgCopyOut(PgConnection &connection, const QString &copySql) : connection_(connection)
{
    connection_.EnsureConnected();
    deadline_ = connection_.deadline();
    if (PQsendQuery(connection_.conn_, copySql.toUtf8().constData()) != 1)
        connection_.RaiseConnectionError();
    connection_.finishStatement({PGRES_COPY_OUT}, deadline_);
}

PgCopyOut::~PgCopyOut()
{
    freeRow();
    if (ended_ || connection_.givenUp_ || PQstatus(connection_.conn_) != CONNECTION_OK)
        return;
    // Left before its end (a failure of the reader's own): the server is asked to stop sending,
    // and what it already sent is read away, so the connection is fit for the next statement.
    try {
        connection_.requestCancel();
        for (int size; (size = PQgetCopyData(connection_.conn_, &row_, 1)) >= 0;) {
            freeRow();
            if (size == 0 && !connection_.readMore(deadline_))
                break;
        }
        connection_.finishStatement({}, deadline_);
    } catch (const Exception &) {
        // Ended as expected, by the cancel, or the connection was lost on the way.
    }
}

void PgCopyOut::freeRow()
{
    PQfreemem(row_);
    row_ = nullptr;
}

std::optional<QByteArrayView> PgCopyOut::Next()
{
    freeRow();
    if (ended_)
        return std::nullopt;
    for (;;) {
        const int size = PQgetCopyData(connection_.conn_, &row_, 1);
        if (size > 0)
            return QByteArrayView(row_, size);
        if (size == 0) {
            if (connection_.readMore(deadline_))
                continue;
            // The connection ended; a last row may still have come with its end.
            if (const int last = PQgetCopyData(connection_.conn_, &row_, 1); last > 0)
                return QByteArrayView(row_, last);
            ended_ = true;
            connection_.RaiseConnectionError();
        }
        // The end of the copy carries its outcome: a failure half-way (a dropped connection, a
        // statement that ran out of time) is raised here.
        ended_ = true;
        connection_.finishStatement({PGRES_COMMAND_OK}, deadline_);
        return std::nullopt;
    }
}

PgCopyIn::PgCopyIn(PgConnection &connection, const QString &copySql) : connection_(connection)
{
    connection_.EnsureConnected();
    if (PQsendQuery(connection_.conn_, copySql.toUtf8().constData()) != 1)
        connection_.RaiseConnectionError();
    connection_.finishStatement({PGRES_COPY_IN}, connection_.deadline());
}

PgCopyIn::~PgCopyIn()
{
    if (finished_ || PQstatus(connection_.conn_) != CONNECTION_OK)
        return;
    try {
        PQputCopyEnd(connection_.conn_, "copy abandoned");
        connection_.finishStatement({}, connection_.deadline());
    } catch (const Exception &) {
        // The abandoned copy's failure is the expected outcome.
    }
}

// A server that refused a row ends the copy at once; its reason waits in the next result.
void PgCopyIn::raiseFailure()
{
    finished_ = true;
    connection_.finishStatement({}, connection_.deadline());
    connection_.RaiseConnectionError();
}

void PgCopyIn::Put(QByteArrayView data)
{
    if (PQputCopyData(connection_.conn_, data.data(), int(data.size())) != 1)
        raiseFailure();
}

void PgCopyIn::Finish()
{
    if (PQputCopyEnd(connection_.conn_, nullptr) != 1)
        raiseFailure();
    finished_ = true;
    connection_.finishStatement({PGRES_COMMAND_OK}, connection_.deadline());
}

void AppendCopyValue(QByteArray &line, const std::optional<QByteArrayView> &value)
{
    if (!value) {
        line += "\\N";
        return;
    }
    for (char ch : *value) {
        switch (ch) {
        case '\\':
            line += "\\\\";
            break;
        case '\t':
            line += "\\t";
            break;
        case '\n':
            line += "\\n";
            break;
        case '\r':
            line += "\\r";
            break;
        default:
            line += ch;
        }
    }
}

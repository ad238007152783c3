#pragma once
// COPY into and out of a table on a PostgreSQL server, over one PgConnection: the data streams as
// it is made or read, bounded by the connection's deadline, and a copy left unfinished is ended
// so the connection stays fit for the next statement.

#include "PgConnection.h"

// The rows of one COPY ... TO STDOUT, each as the server sent it, read as they arrive.
class PgCopyOut {
public:
    PgCopyOut(PgConnection &connection, const QString &copySql);
    ~PgCopyOut();
    PgCopyOut(const PgCopyOut &) = delete;
    PgCopyOut &operator=(const PgCopyOut &) = delete;

    // The next row, valid until the next call; nullopt once the copy has ended well. A failure
    // of the copy (the server gone, a statement that ran out of time) is raised.
    std::optional<QByteArrayView> Next();

private:
    void freeRow();

    PgConnection &connection_;
    std::optional<qint64> deadline_;
    char *row_ = nullptr;
    bool ended_ = false;
};

// The data of one COPY ... FROM STDIN, sent in pieces; not finished, it is abandoned and the
// server keeps none of it.
class PgCopyIn {
public:
    PgCopyIn(PgConnection &connection, const QString &copySql);
    ~PgCopyIn();
    PgCopyIn(const PgCopyIn &) = delete;
    PgCopyIn &operator=(const PgCopyIn &) = delete;

    // Sends `data` (whole rows in the copy's format); a row the server refused is raised here
    // or at Finish().
    void Put(QByteArrayView data);
    // Ends the copy and raises the server's refusal, if any.
    void Finish();

private:
    [[noreturn]] void raiseFailure();

    PgConnection &connection_;
    bool finished_ = false;
};

// Appends a value in COPY's text form: backslash, tab, line feed and carriage return escaped;
// no value (nullopt) is \N, COPY's NULL.
void AppendCopyValue(QByteArray &line, const std::optional<QByteArrayView> &value);

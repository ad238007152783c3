#pragma once
// One connection to a PostgreSQL server through libpq, for the data components and the companion
// tool. The connection string is libpq's own (keywords or a postgresql:// URI, service=NAME);
// passwords come from ~/.pgpass or pg_service.conf, never from the string. We bound every wait:
// connecting (connect_timeout), each statement (statement_timeout), each lock (lock_timeout),
// and a silent network (TCP keepalives and tcp_user_timeout). The server's own texts are raised.

#include <QByteArrayView>
#include <QString>
#include <optional>
#include <vector>

struct pg_conn;
struct pg_result;

// The result of one statement; frees itself.
class PgResult {
public:
    explicit PgResult(pg_result *result) : result_(result) {}
    ~PgResult();
    PgResult(PgResult &&other) noexcept : result_(other.result_) { other.result_ = nullptr; }
    PgResult(const PgResult &) = delete;
    PgResult &operator=(const PgResult &) = delete;

    int Rows() const;
    int Columns() const;
    std::optional<QByteArrayView> Value(int row, int column) const; // nullopt for NULL
    QString Text(int row, int column) const;
    int AffectedRows() const; // of INSERT, UPDATE, DELETE
    pg_result *Handle() const { return result_; }

private:
    pg_result *result_;
};

struct PgSessionLimits {
    int connectTimeoutSeconds = 5;
    int statementTimeoutMs = 10000;
    int lockTimeoutMs = 5000;
};

class PgConnection {
public:
    // Connects at once; throws EDatabaseError with libpq's text.
    PgConnection(const QString &connectionString, PgSessionLimits limits);
    ~PgConnection();
    PgConnection(const PgConnection &) = delete;
    PgConnection &operator=(const PgConnection &) = delete;

    // The fault of a connection string that must not be used, empty when it is fit: libpq cannot
    // read it, or it holds a password.
    static QString ConnectionStringFault(const QString &connectionString);

    // Runs one statement with its values as parameters (nullopt binds NULL), reconnecting once
    // first when the connection is known to be lost: nothing is ever sent twice. Throws
    // EDatabaseError with the server's text.
    PgResult Execute(const QString &sql, const std::vector<std::optional<QByteArrayView>> &parameters = {});
    // Statements of our own, without parameters, several at once allowed.
    void ExecuteScript(const QString &sql);

    // A name written as an SQL identifier by libpq.
    QString Identifier(const QString &name) const;

    // The raw handle, for COPY; EnsureConnected() first.
    pg_conn *Handle() const { return conn_; }
    void EnsureConnected();
    [[noreturn]] void RaiseConnectionError() const;
    // Throws the failure of `result` unless it is one of the `accepted` statuses.
    void Check(pg_result *result, std::initializer_list<int> accepted) const;

    // Starts a connection without waiting for it, with the settings the constructor adds; the
    // caller drives it with PQconnectPoll and ends it with PQfinish. No session limits are set
    // on it: its user keeps its own deadlines. Throws EDatabaseError for an unfit string.
    static pg_conn *StartConnecting(const QString &connectionString, PgSessionLimits limits);

    QString UserName() const;
    QString DatabaseName() const;

    // The SQLSTATE of the last statement's failure ("08006" for a connection that was lost or
    // could not be made again), empty after a success.
    QString LastFailureState() const { return lastFailureState_; }
    // Whether the connection is known to be broken.
    bool Lost() const;

private:
    void applyLimits();

    pg_conn *conn_ = nullptr;
    PgSessionLimits limits_;
    mutable QString lastFailureState_;
};

// The server's own text for a failed result (the primary message), else the connection's.
QString PgFailureText(const pg_result *result, const pg_conn *conn);

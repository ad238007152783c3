#pragma once
// One connection to a PostgreSQL server through libpq, for the data components and the companion
// tool. The connection string is libpq's own (keywords or a postgresql:// URI, service=NAME);
// passwords come from ~/.pgpass or pg_service.conf, never from the string. We bound every wait:
// connecting (connect_timeout), each statement (statement_timeout, and our own deadline a little
// later, for a server process that stopped answering while its machine still does), each lock
// (lock_timeout), and a silent network (TCP keepalives and tcp_user_timeout). The server's own
// texts are raised.

#include <QByteArray>
#include <QByteArrayView>
#include <QString>
#include <functional>
#include <memory>
#include <optional>
#include <utility>
#include <vector>

struct pg_conn;
struct pg_result;

// The result of one statement; frees itself.
class PgResult {
public:
    explicit PgResult(pg_result *result) : result_(result) {}
    ~PgResult();
    PgResult(PgResult &&other) noexcept : result_(other.result_) { other.result_ = nullptr; }
    PgResult &operator=(PgResult &&other) noexcept;
    PgResult(const PgResult &) = delete;
    PgResult &operator=(const PgResult &) = delete;

    int Rows() const;
    int Columns() const;
    std::optional<QByteArrayView> Value(int row, int column) const; // nullopt for NULL
    QString Text(int row, int column) const;
    int AffectedRows() const; // of INSERT, UPDATE, DELETE

    QString ColumnName(int column) const;
    unsigned ColumnTypeOid(int column) const; // pg_type.oid
    int ColumnTypeModifier(int column) const; // -1 when the type has none

    pg_result *Handle() const { return result_; }

private:
    pg_result *result_;
};

struct PgSessionLimits {
    int connectTimeoutSeconds = 5;
    int statementTimeoutMs = 10000; // 0: no limit, on the server nor here
    int lockTimeoutMs = 5000;
    // How much longer than the statement timeout we wait for an answer before we give the
    // server up: the server's own cancel comes first whenever the server can still act.
    int deadlineMarginMs = 2000;
};

class PgConnection {
public:
    // Connects at once; throws EDatabaseError with libpq's text.
    PgConnection(const QString &connectionString, PgSessionLimits limits);
    ~PgConnection();
    PgConnection(const PgConnection &) = delete;
    PgConnection &operator=(const PgConnection &) = delete;

    // A further connection with the same settings to the very server this one reached (of
    // several hosts in the string, the one in use), for work beside this one.
    std::unique_ptr<PgConnection> Sibling() const;
    // The same, to be called later on any thread (this connection is not touched again).
    std::function<std::unique_ptr<PgConnection>()> SiblingMaker() const;

    // The fault of a connection string that must not be used, empty when it is fit: libpq cannot
    // read it, or it holds a password.
    static QString ConnectionStringFault(const QString &connectionString);

    // Runs one statement with its values as parameters (nullopt binds NULL), reconnecting once
    // first when the connection is known to be lost: nothing is ever sent twice. Throws
    // EDatabaseError with the server's text.
    PgResult Execute(const QString &sql, const std::vector<std::optional<QByteArrayView>> &parameters = {});
    // Statements of our own, without parameters, several at once allowed.
    void ExecuteScript(const QString &sql);
    // Prepares `sql` under `name` for this session, for a statement run many times over (an
    // import's insert). A connection made again has lost it: use it inside a PgTransaction,
    // which never reconnects.
    void Prepare(const QByteArray &name, const QString &sql, int parameterCount);
    // Runs the statement prepared as `name`, as Execute runs one.
    PgResult ExecutePrepared(const QByteArray &name,
                             const std::vector<std::optional<QByteArrayView>> &parameters);

    // A name written as an SQL identifier by libpq.
    QString Identifier(const QString &name) const;
    // A text written as an SQL string literal by libpq, for statements that take no parameters.
    QString Literal(const QString &text) const;

    // The value libpq uses for a connection keyword ("sslmode", "connect_timeout"), empty when
    // it has none.
    QString Setting(const char *keyword) const;

    // The server process serving this connection.
    int ServerProcessId() const;

    // The raw handle and checks, for code that drives libpq itself; prefer PgTransaction,
    // PgCopyIn, PgCopyOut (PgCopy.h) and PgRowReader (PgRowReader.h).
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
    // The string the connection was made from.
    QString ConnectionString() const { return connectionString_; }

    // The SQLSTATE of the last statement's failure ("08006" for a connection that was lost or
    // could not be made again), empty after a success.
    QString LastFailureState() const { return lastFailureState_; }
    // Whether the connection is known to be broken.
    bool Lost() const;

private:
    friend class PgTransaction;
    friend class PgCopyOut;
    friend class PgCopyIn;
    friend class PgRowReader;

    using Settings = std::vector<std::pair<QByteArray, QByteArray>>;
    // `defaults` apply where the connection string is silent; `overrides` win over it.
    PgConnection(const QString &connectionString, PgSessionLimits limits, const Settings &defaults,
                 const Settings &overrides);

    // A point in time (a steady clock in ms) by which the server must have answered; none
    // when statements are not limited.
    std::optional<qint64> deadline() const;
    // Waits for the server to send more and reads it in; false when the connection has ended.
    // Past the deadline the statement is cancelled, the connection given up and the server
    // reported gone.
    bool readMore(std::optional<qint64> deadline);
    // Waits until libpq holds a whole result.
    void awaitInput(std::optional<qint64> deadline);
    // The outcome of the statement just sent: its last result (a COPY's start at once), or its
    // first failure, raised.
    PgResult finishStatement(std::initializer_list<int> accepted, std::optional<qint64> deadline);
    // Sends one statement with its parameters, without waiting.
    void send(const QString &sql, const std::vector<std::optional<QByteArrayView>> &parameters);
    // Sends one statement on the connection as it is and waits for its outcome.
    PgResult run(const QString &sql, const std::vector<std::optional<QByteArrayView>> &parameters);
    [[noreturn]] void giveUp();
    QString quoted(const QString &text, char *(*escape)(pg_conn *, const char *, size_t)) const;
    // Asks the server to stop the statement in progress (through a connection of its own).
    void requestCancel();
    void applyLimits();

    pg_conn *conn_ = nullptr;
    QString connectionString_;
    PgSessionLimits limits_;
    Settings defaults_;
    bool inTransaction_ = false;
    bool givenUp_ = false;
    mutable QString lastFailureState_;
};

// A transaction on one connection: begun on construction, rolled back unless committed. A
// connection lost inside it is never reconnected for a statement of the same transaction, so a
// statement cannot run alone after its BEGIN went with the old connection.
class PgTransaction {
public:
    // `begin` is the statement that opens it ("BEGIN", "BEGIN ISOLATION LEVEL ...").
    explicit PgTransaction(PgConnection &connection, const QString &begin = QStringLiteral("BEGIN"));
    ~PgTransaction();
    PgTransaction(const PgTransaction &) = delete;
    PgTransaction &operator=(const PgTransaction &) = delete;

    void Commit();

private:
    PgConnection &connection_;
    bool open_ = true;
};

// The server's own text for a failed result (the primary message), else the connection's.
QString PgFailureText(const pg_result *result, const pg_conn *conn);

// The keywords and values libpq reads from a connection string (key=value pairs or a URI), in
// its order, those without a value left out; nullopt when libpq cannot read the string.
std::optional<std::vector<std::pair<QString, QString>>> PgConnectionOptions(const QString &server);

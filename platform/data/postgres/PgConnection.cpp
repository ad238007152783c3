#include "PgConnection.h"

#include "platform/data/WithoutPasswords.h"
#include "platform/failure/Exception.h"

#include <QCoreApplication>
#include <cerrno>
#include <chrono>
#include <libpq-fe.h>
#include <locale.h>
#include <poll.h>
#include <system_error>
#include <thread>

namespace {

// libpq translates its own messages under the user's locale where that locale is generated, and
// our texts recognise its phrases in English only (the tool puts them into Russian itself): it
// is pointed at a folder without translations before it says anything, so that what a
// librarian reads does not depend on which locales the machine has. Done while the program
// starts, before any thread could read the environment.
[[maybe_unused]] const bool libpqSpeaksEnglish = [] {
    qputenv("PGLOCALEDIR", "/nonexistent/tomariy-keeps-libpq-in-english");
    return true;
}();

// The system's texts inside libpq's ("Connection refused", "Name or service not known") come
// from the C library, translated under the user's locale as well: while libpq connects or reads,
// this thread's messages are the C locale's, and the rest of the program keeps the user's.
class EnglishSystemTexts {
public:
    EnglishSystemTexts()
    {
        static const locale_t english = newlocale(LC_MESSAGES_MASK, "C", duplocale(LC_GLOBAL_LOCALE));
        if (english != locale_t(0))
            previous_ = uselocale(english);
    }
    ~EnglishSystemTexts()
    {
        if (previous_ != locale_t(0))
            uselocale(previous_);
    }
    EnglishSystemTexts(const EnglishSystemTexts &) = delete;
    EnglishSystemTexts &operator=(const EnglishSystemTexts &) = delete;

private:
    locale_t previous_ = locale_t(0);
};

// The libpq settings we add when the connection string does not give them itself.
// Made on the thread that owns the application object, so a connection may be opened on any.
std::vector<std::pair<QByteArray, QByteArray>> ourDefaults(const PgSessionLimits &limits)
{
    return {
        {"sslmode", "prefer"},
        {"connect_timeout", QByteArray::number(limits.connectTimeoutSeconds)},
        {"application_name", QCoreApplication::applicationName().toUtf8()},
        {"keepalives", "1"},
        {"keepalives_idle", "5"},
        {"keepalives_interval", "2"},
        {"keepalives_count", "2"},
        {"tcp_user_timeout", QByteArray::number(limits.statementTimeoutMs)},
    };
}

struct ParsedOptions {
    PQconninfoOption *options = nullptr;
    QString error;
    explicit ParsedOptions(const QString &text)
    {
        char *message = nullptr;
        options = PQconninfoParse(text.toUtf8().constData(), &message);
        if (!options)
            error = message ? QString::fromUtf8(message).trimmed() : QStringLiteral("out of memory");
        PQfreemem(message);
    }
    ~ParsedOptions() { PQconninfoFree(options); }
    bool Gives(const char *keyword) const { return !Value(keyword).isEmpty(); }
    QString Value(const char *keyword) const
    {
        for (PQconninfoOption *o = options; o && o->keyword; ++o)
            if (qstrcmp(o->keyword, keyword) == 0)
                return o->val ? QString::fromUtf8(o->val) : QString();
        return {};
    }
};

// Whether the TLS mode is the user's to decide already: the string names one or a service, or
// the environment does (PGSSLMODE, PGSERVICE). libpq then takes it from there; our "prefer"
// would override it.
bool tlsModeNamedElsewhere(const ParsedOptions &parsed)
{
    return parsed.Gives("sslmode") || parsed.Gives("service") || !qEnvironmentVariableIsEmpty("PGSSLMODE") ||
           !qEnvironmentVariableIsEmpty("PGSERVICE");
}

// The keywords and values handed to libpq for a connection. The user's string goes first and is
// expanded by libpq itself (expand_dbname); our defaults follow only where it is silent. The
// encoding is always ours: values are UTF-8. Overrides come last, and so win over the string.
class ConnectParameters {
public:
    using Settings = std::vector<std::pair<QByteArray, QByteArray>>;
    ConnectParameters(const QString &connectionString, const Settings &defaults, const Settings &overrides)
    {
        const ParsedOptions parsed(connectionString);
        add("dbname", connectionString.toUtf8());
        for (const auto &[key, value] : defaults)
            if (!parsed.Gives(key.constData()) && !(key == "sslmode" && tlsModeNamedElsewhere(parsed)))
                add(key, value);
        add("client_encoding", "UTF8");
        for (const auto &[key, value] : overrides)
            add(key, value);
        for (size_t i = 0; i < keys_.size(); ++i) {
            keyPointers_.push_back(keys_[i].constData());
            valuePointers_.push_back(values_[i].constData());
        }
        keyPointers_.push_back(nullptr);
        valuePointers_.push_back(nullptr);
    }
    const char *const *Keys() const { return keyPointers_.data(); }
    const char *const *Values() const { return valuePointers_.data(); }

private:
    void add(const QByteArray &key, const QByteArray &value)
    {
        keys_.push_back(key);
        values_.push_back(value);
    }
    std::vector<QByteArray> keys_, values_;
    std::vector<const char *> keyPointers_, valuePointers_;
};

// Whether a dbname is itself a connection string, which libpq expands when it connects.
bool isConnectionString(const QString &dbname)
{
    return dbname.startsWith(QLatin1String("postgresql://")) ||
           dbname.startsWith(QLatin1String("postgres://")) || dbname.contains(u'=');
}

qint64 nowMs()
{
    using namespace std::chrono;
    return duration_cast<milliseconds>(steady_clock::now().time_since_epoch()).count();
}

bool isCopy(int status)
{
    return status == PGRES_COPY_OUT || status == PGRES_COPY_IN || status == PGRES_COPY_BOTH;
}

bool accepts(std::initializer_list<int> accepted, int status)
{
    for (int a : accepted)
        if (status == a)
            return true;
    return false;
}

// What a server that stopped answering is reported as: gone, like one whose connection broke.
QString silentServerText(int waitedMs)
{
    return QStringLiteral("Связь с сервером каталога потеряна: сервер не ответил за %1 с.")
        .arg(QString::number((waitedMs + 500) / 1000));
}

} // namespace

PgResult::~PgResult()
{
    PQclear(result_);
}

PgResult &PgResult::operator=(PgResult &&other) noexcept
{
    if (this != &other) {
        PQclear(result_);
        result_ = other.result_;
        other.result_ = nullptr;
    }
    return *this;
}

int PgResult::Rows() const
{
    return PQntuples(result_);
}
int PgResult::Columns() const
{
    return PQnfields(result_);
}

std::optional<QByteArrayView> PgResult::Value(int row, int column) const
{
    if (PQgetisnull(result_, row, column))
        return std::nullopt;
    return QByteArrayView(PQgetvalue(result_, row, column), PQgetlength(result_, row, column));
}

QString PgResult::Text(int row, int column) const
{
    const auto v = Value(row, column);
    return v ? QString::fromUtf8(*v) : QString();
}

int PgResult::AffectedRows() const
{
    return QByteArray(PQcmdTuples(result_)).toInt();
}

QString PgResult::ColumnName(int column) const
{
    return QString::fromUtf8(PQfname(result_, column));
}

unsigned PgResult::ColumnTypeOid(int column) const
{
    return PQftype(result_, column);
}

int PgResult::ColumnTypeModifier(int column) const
{
    return PQfmod(result_, column);
}

QString PgFailureText(const pg_result *result, const pg_conn *conn)
{
    if (result) {
        const char *primary = PQresultErrorField(result, PG_DIAG_MESSAGE_PRIMARY);
        if (primary && *primary)
            return WithoutPasswords(QString::fromUtf8(primary));
    }
    // libpq's own text may start with the server's severity word and run over several lines.
    QString text = QString::fromUtf8(PQerrorMessage(conn)).trimmed();
    for (const char *severity : {"FATAL:  ", "ERROR:  "})
        if (text.startsWith(QLatin1String(severity)))
            text = text.mid(qsizetype(qstrlen(severity)));
    text.replace(QStringLiteral("\n\t"), QStringLiteral(" "));
    return text.isEmpty() ? QStringLiteral("the connection to the server was lost") : WithoutPasswords(text);
}

QString PgConnection::ConnectionStringFault(const QString &connectionString)
{
    const ParsedOptions parsed(connectionString);
    // libpq's text quotes the string it could not read, password and all.
    if (!parsed.error.isEmpty())
        return WithoutPasswords(parsed.error);
    if (parsed.Gives("password"))
        return QStringLiteral(
            "the connection string holds a password; keep it in ~/.pgpass or pg_service.conf instead");
    // A dbname that is a connection string of its own is read by libpq as one when it connects,
    // so it is held to the same rules (its password would otherwise reach the server's texts).
    if (const QString dbname = parsed.Value("dbname"); isConnectionString(dbname))
        return ConnectionStringFault(dbname);
    return {};
}

PgConnection::PgConnection(const QString &connectionString, PgSessionLimits limits)
    : PgConnection(connectionString, limits, ourDefaults(limits), {})
{
}

PgConnection::PgConnection(const QString &connectionString, PgSessionLimits limits, const Settings &defaults,
                           const Settings &overrides)
    : connectionString_(connectionString), limits_(limits), defaults_(defaults)
{
    if (const QString fault = ConnectionStringFault(connectionString); !fault.isEmpty())
        throw EDatabaseError(fault);
    const ConnectParameters parameters(connectionString, defaults_, overrides);
    {
        const EnglishSystemTexts english;
        conn_ = PQconnectdbParams(parameters.Keys(), parameters.Values(), 1);
    }
    // The server's notices (a farewell before a restart among them) are not printed: the
    // program writes no log, and what matters reaches the caller as a failure.
    PQsetNoticeProcessor(
        conn_, [](void *, const char *) {}, nullptr);
    if (PQstatus(conn_) != CONNECTION_OK) {
        const QString text = PgFailureText(nullptr, conn_);
        PQfinish(conn_);
        conn_ = nullptr;
        throw EDatabaseError(text);
    }
    try {
        applyLimits();
    } catch (...) {
        PQfinish(conn_);
        conn_ = nullptr;
        throw;
    }
}

PgConnection::~PgConnection()
{
    PQfinish(conn_);
}

std::function<std::unique_ptr<PgConnection>()> PgConnection::SiblingMaker() const
{
    // The host, address and port in use replace the string's lists: a snapshot exported here,
    // for one, is known only to this server.
    Settings overrides = {{"host", PQhost(conn_)}, {"port", PQport(conn_)}};
    const QByteArray address = PQhostaddr(conn_);
    if (!address.isEmpty())
        overrides.push_back({"hostaddr", address});
    return [string = connectionString_, limits = limits_, defaults = defaults_, overrides] {
        return std::unique_ptr<PgConnection>(new PgConnection(string, limits, defaults, overrides));
    };
}

std::unique_ptr<PgConnection> PgConnection::Sibling() const
{
    return SiblingMaker()();
}

void PgConnection::RaiseConnectionError() const
{
    lastFailureState_ = QStringLiteral("08006");
    if (givenUp_)
        throw EDatabaseError(silentServerText(limits_.statementTimeoutMs + limits_.deadlineMarginMs));
    throw EDatabaseError(PgFailureText(nullptr, conn_));
}

void PgConnection::Check(pg_result *result, std::initializer_list<int> accepted) const
{
    if (accepts(accepted, PQresultStatus(result)))
        return;
    const QString text = PgFailureText(result, conn_);
    const char *state = result ? PQresultErrorField(result, PG_DIAG_SQLSTATE) : nullptr;
    lastFailureState_ = state ? QString::fromLatin1(state) : QStringLiteral("08006");
    PQclear(result);
    throw EDatabaseError(text);
}

std::optional<qint64> PgConnection::deadline() const
{
    if (limits_.statementTimeoutMs <= 0)
        return std::nullopt;
    return nowMs() + limits_.statementTimeoutMs + limits_.deadlineMarginMs;
}

// The server process has not answered in time although the server's own statement timeout
// would have ended the statement by now: the process is stopped or its machine is stuck. The
// statement is cancelled (the cancel goes through the server's main process, which may still
// act) and the connection is not used again: the next statement outside a transaction connects
// afresh.
void PgConnection::giveUp()
{
    // The server's main process may be stuck as well, and a cancel waits for its answer: it is
    // sent on a thread of its own, never waited for.
    if (PGcancel *cancel = PQgetCancel(conn_)) {
        try {
            std::thread([cancel] {
                char error[256];
                PQcancel(cancel, error, int(sizeof error));
                PQfreeCancel(cancel);
            }).detach();
        } catch (const std::system_error &) {
            PQfreeCancel(cancel); // no thread to be had: the server's own timeout ends the statement
        }
    }
    givenUp_ = true;
    RaiseConnectionError();
}

void PgConnection::requestCancel()
{
    if (PGcancel *cancel = PQgetCancel(conn_)) {
        char error[256];
        PQcancel(cancel, error, int(sizeof error));
        PQfreeCancel(cancel);
    }
}

// Waits for the server to send more and reads it in; false when the connection has ended.
// Bytes that TLS has already taken off the socket and not yet handed over leave the socket
// unreadable, so over TLS the wait is cut into short slices, each ended by a read.
bool PgConnection::readMore(std::optional<qint64> deadline)
{
    constexpr int kTlsSliceMs = 50;
    for (;;) {
        const int socket = PQsocket(conn_);
        if (socket < 0)
            return false;
        int waitMs = -1;
        if (deadline) {
            waitMs = int(std::max<qint64>(0, *deadline - nowMs()));
            if (waitMs == 0)
                giveUp();
        }
        const bool tls = PQsslInUse(conn_) == 1;
        if (tls && (waitMs < 0 || waitMs > kTlsSliceMs))
            waitMs = kTlsSliceMs;
        pollfd watched{socket, POLLIN, 0};
        const int ready = ::poll(&watched, 1, waitMs);
        if (ready < 0 && errno == EINTR)
            continue;
        if (ready == 0 && !tls)
            giveUp();
        const EnglishSystemTexts english;
        return PQconsumeInput(conn_) == 1;
    }
}

void PgConnection::awaitInput(std::optional<qint64> deadline)
{
    while (PQisBusy(conn_))
        if (!readMore(deadline))
            return; // the connection broke: the next result says how
}

PgResult PgConnection::finishStatement(std::initializer_list<int> accepted, std::optional<qint64> deadline)
{
    std::optional<PgResult> kept;
    QString failure;
    for (;;) {
        awaitInput(deadline);
        pg_result *next = PQgetResult(conn_);
        if (!next)
            break;
        PgResult result(next);
        const int status = PQresultStatus(next);
        const bool fine = accepts(accepted, status);
        if (!fine && failure.isEmpty()) {
            failure = PgFailureText(next, conn_);
            const char *state = PQresultErrorField(next, PG_DIAG_SQLSTATE);
            lastFailureState_ = state ? QString::fromLatin1(state) : QStringLiteral("08006");
        }
        if (isCopy(status)) {
            // A copy now runs: its data, not further results, comes next.
            if (!failure.isEmpty())
                throw EDatabaseError(failure);
            return result;
        }
        if (fine)
            kept = std::move(result);
    }
    if (!failure.isEmpty())
        throw EDatabaseError(failure);
    if (!kept)
        RaiseConnectionError();
    return std::move(*kept);
}

namespace {

// Parameters go as text, which libpq reads up to a terminating zero: each is copied once into
// `copies`, and the pointers to hand libpq (null for NULL) are returned.
std::vector<const char *> textParameters(const std::vector<std::optional<QByteArrayView>> &parameters,
                                         std::vector<QByteArray> &copies)
{
    copies.reserve(parameters.size());
    std::vector<const char *> values;
    for (const auto &p : parameters) {
        copies.push_back(p ? p->toByteArray() : QByteArray());
        values.push_back(p ? copies.back().constData() : nullptr);
    }
    return values;
}

} // namespace

void PgConnection::send(const QString &sql, const std::vector<std::optional<QByteArrayView>> &parameters)
{
    std::vector<QByteArray> copies;
    const std::vector<const char *> values = textParameters(parameters, copies);
    if (PQsendQueryParams(conn_, sql.toUtf8().constData(), int(parameters.size()), nullptr, values.data(),
                          nullptr, nullptr, 0) != 1)
        RaiseConnectionError();
}

PgResult PgConnection::run(const QString &sql, const std::vector<std::optional<QByteArrayView>> &parameters)
{
    const std::optional<qint64> until = deadline();
    send(sql, parameters);
    return finishStatement({PGRES_COMMAND_OK, PGRES_TUPLES_OK}, until);
}

// The session's time limits, set with parameters like every other value.
void PgConnection::applyLimits()
{
    const QByteArray statement = QByteArray::number(limits_.statementTimeoutMs);
    const QByteArray lock = QByteArray::number(limits_.lockTimeoutMs);
    run(QStringLiteral(
            "SELECT set_config('statement_timeout', $1, false), set_config('lock_timeout', $2, false)"),
        {QByteArrayView(statement), QByteArrayView(lock)});
}

// A connection that the server or the network dropped is tried once more before the next
// statement; if the server is still away, its text is raised and nothing is sent. Inside a
// transaction a lost connection stays lost: the transaction went with it.
void PgConnection::EnsureConnected()
{
    // Reading what the server sent while we were idle (without waiting) shows a connection it
    // has ended, a restart for instance, before anything is sent on it: its farewell message
    // comes first, the end of the connection with the next read.
    const EnglishSystemTexts english;
    if (!givenUp_ && PQstatus(conn_) == CONNECTION_OK && PQconsumeInput(conn_) == 1 &&
        PQconsumeInput(conn_) == 1)
        return;
    if (inTransaction_)
        RaiseConnectionError();
    givenUp_ = false;
    PQreset(conn_);
    if (PQstatus(conn_) != CONNECTION_OK)
        RaiseConnectionError();
    applyLimits();
}

PgResult PgConnection::Execute(const QString &sql,
                               const std::vector<std::optional<QByteArrayView>> &parameters)
{
    lastFailureState_.clear();
    EnsureConnected();
    return run(sql, parameters);
}

void PgConnection::ExecuteScript(const QString &sql)
{
    EnsureConnected();
    const std::optional<qint64> until = deadline();
    if (PQsendQuery(conn_, sql.toUtf8().constData()) != 1)
        RaiseConnectionError();
    finishStatement({PGRES_COMMAND_OK, PGRES_TUPLES_OK}, until);
}

void PgConnection::Prepare(const QByteArray &name, const QString &sql, int parameterCount)
{
    EnsureConnected();
    const std::optional<qint64> until = deadline();
    if (PQsendPrepare(conn_, name.constData(), sql.toUtf8().constData(), parameterCount, nullptr) != 1)
        RaiseConnectionError();
    finishStatement({PGRES_COMMAND_OK}, until);
}

PgResult PgConnection::ExecutePrepared(const QByteArray &name,
                                       const std::vector<std::optional<QByteArrayView>> &parameters)
{
    lastFailureState_.clear();
    EnsureConnected();
    const std::optional<qint64> until = deadline();
    std::vector<QByteArray> copies;
    const std::vector<const char *> values = textParameters(parameters, copies);
    if (PQsendQueryPrepared(conn_, name.constData(), int(parameters.size()), values.data(), nullptr, nullptr,
                            0) != 1)
        RaiseConnectionError();
    return finishStatement({PGRES_COMMAND_OK, PGRES_TUPLES_OK}, until);
}

QString PgConnection::Identifier(const QString &name) const
{
    return quoted(name, PQescapeIdentifier);
}

QString PgConnection::Literal(const QString &text) const
{
    return quoted(text, PQescapeLiteral);
}

// `text` quoted by one of libpq's escaping functions, which follow the connection's encoding.
QString PgConnection::quoted(const QString &text, char *(*escape)(pg_conn *, const char *, size_t)) const
{
    const QByteArray utf8 = text.toUtf8();
    char *escaped = escape(conn_, utf8.constData(), size_t(utf8.size()));
    if (!escaped)
        RaiseConnectionError();
    const QString result = QString::fromUtf8(escaped);
    PQfreemem(escaped);
    return result;
}

QString PgConnection::Setting(const char *keyword) const
{
    QString value;
    PQconninfoOption *options = PQconninfo(conn_);
    for (PQconninfoOption *o = options; o && o->keyword; ++o)
        if (qstrcmp(o->keyword, keyword) == 0 && o->val)
            value = QString::fromUtf8(o->val);
    PQconninfoFree(options);
    return value;
}

int PgConnection::ServerProcessId() const
{
    return PQbackendPID(conn_);
}

QString PgConnection::UserName() const
{
    return QString::fromUtf8(PQuser(conn_));
}

QString PgConnection::DatabaseName() const
{
    return QString::fromUtf8(PQdb(conn_));
}

// ---- transactions ----------------------------------------------------------------------------

PgTransaction::PgTransaction(PgConnection &connection, const QString &begin) : connection_(connection)
{
    connection_.ExecuteScript(begin);
    connection_.inTransaction_ = true;
}

PgTransaction::~PgTransaction()
{
    if (!open_)
        return;
    connection_.inTransaction_ = false;
    // A connection that broke or was given up has rolled back on the server by itself.
    if (connection_.givenUp_ || PQstatus(connection_.conn_) != CONNECTION_OK)
        return;
    try {
        connection_.run(QStringLiteral("ROLLBACK"), {});
    } catch (const Exception &) {
        // Lost while rolling back: the server rolls back what the connection left.
    }
}

void PgTransaction::Commit()
{
    const PgResult result = connection_.run(QStringLiteral("COMMIT"), {});
    open_ = false;
    connection_.inTransaction_ = false;
    // A transaction a statement failed in answers COMMIT with ROLLBACK: nothing was stored.
    if (qstrcmp(PQcmdStatus(result.Handle()), "ROLLBACK") == 0)
        throw EDatabaseError(QStringLiteral("ROLLBACK"));
}

pg_conn *PgConnection::StartConnecting(const QString &connectionString, PgSessionLimits limits)
{
    if (const QString fault = ConnectionStringFault(connectionString); !fault.isEmpty())
        throw EDatabaseError(fault);
    const ConnectParameters parameters(connectionString, ourDefaults(limits), {});
    pg_conn *conn = PQconnectStartParams(parameters.Keys(), parameters.Values(), 1);
    if (!conn)
        throw EDatabaseError(QStringLiteral("out of memory"));
    PQsetNoticeProcessor(
        conn, [](void *, const char *) {}, nullptr);
    return conn;
}

bool PgConnection::Lost() const
{
    return PQstatus(conn_) != CONNECTION_OK;
}

std::optional<std::vector<std::pair<QString, QString>>> PgConnectionOptions(const QString &server)
{
    PQconninfoOption *options = PQconninfoParse(server.toUtf8().constData(), nullptr);
    if (!options)
        return std::nullopt;
    std::vector<std::pair<QString, QString>> found;
    for (PQconninfoOption *o = options; o->keyword; ++o) {
        if (o->val && *o->val)
            found.emplace_back(QString::fromLatin1(o->keyword), QString::fromUtf8(o->val));
    }
    PQconninfoFree(options);
    return found;
}

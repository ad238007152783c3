#include "PgConnection.h"

#include "platform/failure/Exception.h"

#include <QCoreApplication>
#include <libpq-fe.h>

namespace {

// The libpq settings we add when the connection string does not give them itself.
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
    bool Gives(const char *keyword) const
    {
        for (PQconninfoOption *o = options; o && o->keyword; ++o)
            if (qstrcmp(o->keyword, keyword) == 0)
                return o->val && *o->val;
        return false;
    }
};

} // namespace

PgResult::~PgResult()
{
    PQclear(result_);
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

QString PgFailureText(const pg_result *result, const pg_conn *conn)
{
    if (result) {
        const char *primary = PQresultErrorField(result, PG_DIAG_MESSAGE_PRIMARY);
        if (primary && *primary)
            return QString::fromUtf8(primary);
    }
    // libpq's own text may start with the server's severity word and run over several lines.
    QString text = QString::fromUtf8(PQerrorMessage(conn)).trimmed();
    for (const char *severity : {"FATAL:  ", "ERROR:  "})
        if (text.startsWith(QLatin1String(severity)))
            text = text.mid(qsizetype(qstrlen(severity)));
    text.replace(QStringLiteral("\n\t"), QStringLiteral(" "));
    return text.isEmpty() ? QStringLiteral("the connection to the server was lost") : text;
}

QString PgConnection::ConnectionStringFault(const QString &connectionString)
{
    const ParsedOptions parsed(connectionString);
    if (!parsed.error.isEmpty())
        return parsed.error;
    if (parsed.Gives("password"))
        return QStringLiteral(
            "the connection string holds a password; keep it in ~/.pgpass or pg_service.conf instead");
    return {};
}

PgConnection::PgConnection(const QString &connectionString, PgSessionLimits limits) : limits_(limits)
{
    if (const QString fault = ConnectionStringFault(connectionString); !fault.isEmpty())
        throw EDatabaseError(fault);
    const ParsedOptions parsed(connectionString);

    // The user's string goes first and is expanded by libpq itself (expand_dbname); our
    // settings follow only where it is silent. The encoding is always ours: values are UTF-8.
    std::vector<QByteArray> keys = {"dbname"}, values = {connectionString.toUtf8()};
    for (const auto &[key, value] : ourDefaults(limits_)) {
        if (parsed.Gives(key.constData()) || (key == "sslmode" && parsed.Gives("service")))
            continue;
        keys.push_back(key);
        values.push_back(value);
    }
    keys.push_back("client_encoding");
    values.push_back("UTF8");
    std::vector<const char *> keyPointers, valuePointers;
    for (size_t i = 0; i < keys.size(); ++i) {
        keyPointers.push_back(keys[i].constData());
        valuePointers.push_back(values[i].constData());
    }
    keyPointers.push_back(nullptr);
    valuePointers.push_back(nullptr);

    conn_ = PQconnectdbParams(keyPointers.data(), valuePointers.data(), 1);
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

void PgConnection::RaiseConnectionError() const
{
    lastFailureState_ = QStringLiteral("08006");
    throw EDatabaseError(PgFailureText(nullptr, conn_));
}

void PgConnection::Check(pg_result *result, std::initializer_list<int> accepted) const
{
    const int status = PQresultStatus(result);
    for (int a : accepted)
        if (status == a)
            return;
    const QString text = PgFailureText(result, conn_);
    const char *state = result ? PQresultErrorField(result, PG_DIAG_SQLSTATE) : nullptr;
    lastFailureState_ = state ? QString::fromLatin1(state) : QStringLiteral("08006");
    PQclear(result);
    throw EDatabaseError(text);
}

// The session's time limits, set with parameters like every other value.
void PgConnection::applyLimits()
{
    const QByteArray statement = QByteArray::number(limits_.statementTimeoutMs);
    const QByteArray lock = QByteArray::number(limits_.lockTimeoutMs);
    const char *params[] = {statement.constData(), lock.constData()};
    pg_result *result = PQexecParams(
        conn_, "SELECT set_config('statement_timeout', $1, false), set_config('lock_timeout', $2, false)", 2,
        nullptr, params, nullptr, nullptr, 0);
    Check(result, {PGRES_TUPLES_OK});
    PQclear(result);
}

// A connection that the server or the network dropped is tried once more before the next
// statement; if the server is still away, its text is raised and nothing is sent.
void PgConnection::EnsureConnected()
{
    // Reading what the server sent while we were idle (without waiting) shows a connection it
    // has ended, a restart for instance, before anything is sent on it: its farewell message
    // comes first, the end of the connection with the next read.
    if (PQstatus(conn_) == CONNECTION_OK && PQconsumeInput(conn_) == 1 && PQconsumeInput(conn_) == 1)
        return;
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
    std::vector<QByteArray> copies;
    copies.reserve(parameters.size());
    std::vector<const char *> values;
    std::vector<int> lengths;
    for (const auto &p : parameters) {
        copies.push_back(p ? p->toByteArray() : QByteArray());
        values.push_back(p ? copies.back().constData() : nullptr);
        lengths.push_back(p ? int(p->size()) : 0);
    }
    pg_result *result = PQexecParams(conn_, sql.toUtf8().constData(), int(parameters.size()), nullptr,
                                     values.data(), lengths.data(), nullptr, 0);
    Check(result, {PGRES_COMMAND_OK, PGRES_TUPLES_OK});
    return PgResult(result);
}

void PgConnection::ExecuteScript(const QString &sql)
{
    EnsureConnected();
    pg_result *result = PQexec(conn_, sql.toUtf8().constData());
    Check(result, {PGRES_COMMAND_OK, PGRES_TUPLES_OK});
    PQclear(result);
}

QString PgConnection::Identifier(const QString &name) const
{
    const QByteArray utf8 = name.toUtf8();
    char *quoted = PQescapeIdentifier(conn_, utf8.constData(), size_t(utf8.size()));
    if (!quoted)
        RaiseConnectionError();
    const QString result = QString::fromUtf8(quoted);
    PQfreemem(quoted);
    return result;
}

QString PgConnection::UserName() const
{
    return QString::fromUtf8(PQuser(conn_));
}

QString PgConnection::DatabaseName() const
{
    return QString::fromUtf8(PQdb(conn_));
}

pg_conn *PgConnection::StartConnecting(const QString &connectionString, PgSessionLimits limits)
{
    if (const QString fault = ConnectionStringFault(connectionString); !fault.isEmpty())
        throw EDatabaseError(fault);
    const ParsedOptions parsed(connectionString);
    std::vector<QByteArray> keys = {"dbname"}, values = {connectionString.toUtf8()};
    for (const auto &[key, value] : ourDefaults(limits)) {
        if (parsed.Gives(key.constData()) || (key == "sslmode" && parsed.Gives("service")))
            continue;
        keys.push_back(key);
        values.push_back(value);
    }
    keys.push_back("client_encoding");
    values.push_back("UTF8");
    std::vector<const char *> keyPointers, valuePointers;
    for (size_t i = 0; i < keys.size(); ++i) {
        keyPointers.push_back(keys[i].constData());
        valuePointers.push_back(values[i].constData());
    }
    keyPointers.push_back(nullptr);
    valuePointers.push_back(nullptr);
    pg_conn *conn = PQconnectStartParams(keyPointers.data(), valuePointers.data(), 1);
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

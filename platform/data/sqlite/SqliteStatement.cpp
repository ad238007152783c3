#include "SqliteStatement.h"

#include "platform/failure/Exception.h"

#include <charconv>
#include <sqlite3.h>

namespace {

[[noreturn]] void raiseFrom(sqlite3 *db)
{
    throw EDatabaseError(QString::fromUtf8(sqlite3_errmsg(db)));
}

void execute(sqlite3 *db, const char *sql)
{
    if (sqlite3_exec(db, sql, nullptr, nullptr, nullptr) != SQLITE_OK)
        raiseFrom(db);
}

} // namespace

SqliteStatement::SqliteStatement(sqlite3 *db, const QString &sql) : db_(db)
{
    const QByteArray utf8 = sql.toUtf8();
    if (sqlite3_prepare_v2(db_, utf8.constData(), int(utf8.size()), &stmt_, nullptr) != SQLITE_OK)
        fail();
}

SqliteStatement::~SqliteStatement()
{
    sqlite3_finalize(stmt_);
}

void SqliteStatement::fail() const
{
    raiseFrom(db_);
}

void SqliteStatement::Bind(int index, const std::optional<QByteArrayView> &utf8)
{
    const int rc = utf8 ? sqlite3_bind_text(stmt_, index, utf8->data(), int(utf8->size()), SQLITE_TRANSIENT)
                        : sqlite3_bind_null(stmt_, index);
    if (rc != SQLITE_OK)
        fail();
}

void SqliteStatement::Bind(int index, qint64 value)
{
    if (sqlite3_bind_int64(stmt_, index, value) != SQLITE_OK)
        fail();
}

bool SqliteStatement::Step()
{
    const int rc = sqlite3_step(stmt_);
    if (rc == SQLITE_ROW)
        return true;
    if (rc == SQLITE_DONE)
        return false;
    fail();
}

void SqliteStatement::Reset()
{
    sqlite3_reset(stmt_);
    sqlite3_clear_bindings(stmt_);
}

int SqliteStatement::ColumnCount() const
{
    return sqlite3_column_count(stmt_);
}

std::optional<QByteArrayView> SqliteStatement::Text(int column) const
{
    if (sqlite3_column_type(stmt_, column) == SQLITE_NULL)
        return std::nullopt;
    const auto *text = reinterpret_cast<const char *>(sqlite3_column_text(stmt_, column));
    return QByteArrayView(text, sqlite3_column_bytes(stmt_, column));
}

// One look at the column's value, then the value's own accessors: the column functions would
// check the statement and the connection's state again on each call. The connections that read
// a snapshot are opened without a mutex, where SQLite makes no difference between the value a
// column gives and a protected one.
std::optional<QByteArrayView> SqliteStatement::TextOf(int column, std::array<char, 24> &digits) const
{
    sqlite3_value *value = sqlite3_column_value(stmt_, column);
    switch (sqlite3_value_type(value)) {
    case SQLITE_NULL:
        return std::nullopt;
    case SQLITE_INTEGER: {
        const auto end =
            std::to_chars(digits.data(), digits.data() + digits.size(), sqlite3_value_int64(value)).ptr;
        return QByteArrayView(digits.data(), end - digits.data());
    }
    default: {
        const auto *text = reinterpret_cast<const char *>(sqlite3_value_text(value));
        const int bytes = sqlite3_value_bytes(value);
        if (!text && bytes > 0)
            throw EDatabaseError(QString::fromUtf8(sqlite3_errstr(SQLITE_NOMEM)));
        return text ? QByteArrayView(text, bytes) : QByteArrayView("", 0); // an empty blob has no pointer
    }
    }
}

qint64 SqliteStatement::Int(int column) const
{
    return sqlite3_column_int64(stmt_, column);
}

QString SqliteStatement::DeclaredType(int column) const
{
    return QString::fromUtf8(sqlite3_column_decltype(stmt_, column));
}

QString SqliteStatement::ColumnName(int column) const
{
    return QString::fromUtf8(sqlite3_column_name(stmt_, column));
}

SqliteTransaction::SqliteTransaction(sqlite3 *db) : db_(db)
{
    execute(db_, "BEGIN IMMEDIATE");
    open_ = true;
}

SqliteTransaction::~SqliteTransaction()
{
    if (open_)
        sqlite3_exec(db_, "ROLLBACK", nullptr, nullptr, nullptr);
}

void SqliteTransaction::Commit()
{
    execute(db_, "COMMIT");
    open_ = false;
}

QString QuoteIdentifier(const QString &name)
{
    QString quoted = name;
    quoted.replace(u'"', QStringLiteral("\"\""));
    return u'"' + quoted + u'"';
}

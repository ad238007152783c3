#pragma once
// Small RAII helpers over the SQLite C API for the table component: a prepared statement and a
// write transaction that rolls back unless committed. Failures throw EDatabaseError carrying
// SQLite's own text.

#include <QByteArrayView>
#include <QString>
#include <array>
#include <optional>

struct sqlite3;
struct sqlite3_stmt;

class SqliteStatement {
public:
    SqliteStatement(sqlite3 *db, const QString &sql);
    ~SqliteStatement();
    SqliteStatement(const SqliteStatement &) = delete;
    SqliteStatement &operator=(const SqliteStatement &) = delete;

    void Bind(int index, const std::optional<QByteArrayView> &utf8); // nullopt binds NULL
    void Bind(int index, qint64 value);
    bool Step();  // true while a row is ready; throws on failure
    void Reset(); // ready to run again with new bindings

    int ColumnCount() const;
    std::optional<QByteArrayView> Text(int column) const;
    // A value as text, an integer written into `digits` rather than by SQLite (which would
    // allocate a text for each one); nullopt for NULL. One look at the type per value, as
    // reading a large table calls this for every value.
    std::optional<QByteArrayView> TextOf(int column, std::array<char, 24> &digits) const;
    qint64 Int(int column) const;
    QString DeclaredType(int column) const;
    QString ColumnName(int column) const;

private:
    [[noreturn]] void fail() const;
    sqlite3 *db_;
    sqlite3_stmt *stmt_ = nullptr;
};

class SqliteTransaction {
public:
    explicit SqliteTransaction(sqlite3 *db); // BEGIN IMMEDIATE: waits out others' locks
    ~SqliteTransaction();
    void Commit();

private:
    sqlite3 *db_;
    bool open_ = false;
};

// A name written as an SQL identifier, with quotes doubled.
QString QuoteIdentifier(const QString &name);

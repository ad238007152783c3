// The SQLite connection owner and the small operations over whole connections: scripts, the
// online backup and the integrity check.

#include "SqliteConnection.h"

#include "platform/failure/Exception.h"

#include <QFile>
#include <sqlite3.h>

static_assert(SqliteOpen::ReadOnly == SQLITE_OPEN_READONLY);
static_assert(SqliteOpen::ReadWrite == SQLITE_OPEN_READWRITE);
static_assert(SqliteOpen::NoMutex == SQLITE_OPEN_NOMUTEX);

namespace {

// Pages copied between two reports of progress.
constexpr int kPagesPerStep = 128;
// Restarts (another program wrote between two steps) after which the rest is copied in one step.
constexpr int kRestartsBeforeOneStep = 3;
// Tries, 100 ms apart, while another connection's lock holds the backup up.
constexpr int kBusyTries = 100;

QString errorText(sqlite3 *db)
{
    return QString::fromUtf8(sqlite3_errmsg(db));
}

bool isBusy(int rc)
{
    return (rc & 0xff) == SQLITE_BUSY || (rc & 0xff) == SQLITE_LOCKED;
}

} // namespace

SqliteConnection::SqliteConnection(const QString &path, int flags, int busyTimeoutMs)
{
    const int rc = sqlite3_open_v2(QFile::encodeName(path).constData(), &db_, flags, nullptr);
    if (rc != SQLITE_OK) {
        // Without a handle SQLite could not even allocate one: only the code is left.
        const QString text = db_ ? errorText(db_) : QString::fromUtf8(sqlite3_errstr(rc));
        sqlite3_close_v2(db_);
        db_ = nullptr;
        throw EDatabaseError(text);
    }
    sqlite3_extended_result_codes(db_, 1);
    if (busyTimeoutMs > 0)
        sqlite3_busy_timeout(db_, busyTimeoutMs);
}

SqliteConnection::~SqliteConnection()
{
    sqlite3_close_v2(db_);
}

QString SqliteConnection::ErrorText() const
{
    return errorText(db_);
}

QString SqliteConnection::FileName() const
{
    const char *file = sqlite3_db_filename(db_, "main");
    return file ? QString::fromUtf8(file) : QString();
}

bool SqliteConnection::ReadOnly() const
{
    return sqlite3_db_readonly(db_, "main") == 1;
}

void SqliteConnection::ReadSchema() const
{
    sqlite3_stmt *probe = nullptr;
    int rc = sqlite3_prepare_v2(db_, "SELECT count(*) FROM sqlite_master", -1, &probe, nullptr);
    if (rc == SQLITE_OK)
        rc = sqlite3_step(probe);
    sqlite3_finalize(probe);
    if (rc != SQLITE_ROW)
        throw EDatabaseError(ErrorText());
}

void SqliteConnection::Execute(const QString &sql)
{
    SqliteExecute(db_, sql);
}

bool SqliteConnection::TryExecute(const QString &sql)
{
    const int rc = sqlite3_exec(db_, sql.toUtf8().constData(), nullptr, nullptr, nullptr);
    if (isBusy(rc))
        return false;
    if (rc != SQLITE_OK)
        throw EDatabaseError(ErrorText());
    return true;
}

void SqliteExecute(sqlite3 *db, const QString &sql)
{
    if (sqlite3_exec(db, sql.toUtf8().constData(), nullptr, nullptr, nullptr) != SQLITE_OK)
        throw EDatabaseError(errorText(db));
}

qint64 SqliteLastInsertedRow(sqlite3 *db)
{
    return sqlite3_last_insert_rowid(db);
}

bool SqliteFailedOnConstraint(sqlite3 *db)
{
    return (sqlite3_errcode(db) & 0xff) == SQLITE_CONSTRAINT;
}

bool SqliteFailedOnUniqueKey(sqlite3 *db)
{
    const int code = sqlite3_extended_errcode(db);
    return code == SQLITE_CONSTRAINT_UNIQUE || code == SQLITE_CONSTRAINT_PRIMARYKEY;
}

int SqliteChangedRows(sqlite3 *db)
{
    return sqlite3_changes(db);
}

QString SqliteDiskFullText()
{
    return QString::fromUtf8(sqlite3_errstr(SQLITE_FULL));
}

SqliteBackupFailure SqliteCopyDatabase(const SqliteConnection &source, const SqliteConnection &target,
                                       const std::function<void(qint64, qint64)> &progress)
{
    sqlite3_backup *backup = sqlite3_backup_init(target.Handle(), "main", source.Handle(), "main");
    if (!backup)
        return {SqliteBackupFailure::TargetWriteError, 0, target.ErrorText()};
    int rc = SQLITE_OK;
    int busyTries = 0, restarts = 0, lastRemaining = -1;
    for (;;) {
        const bool oneStep = !progress || restarts >= kRestartsBeforeOneStep;
        rc = sqlite3_backup_step(backup, oneStep ? -1 : kPagesPerStep);
        if (rc == SQLITE_OK) {
            const int remaining = sqlite3_backup_remaining(backup);
            if (lastRemaining >= 0 && remaining > lastRemaining)
                ++restarts;
            lastRemaining = remaining;
            const int total = sqlite3_backup_pagecount(backup);
            progress(total - remaining, total);
            continue;
        }
        if (isBusy(rc) && ++busyTries < kBusyTries) {
            sqlite3_sleep(100);
            continue;
        }
        break;
    }
    const int total = sqlite3_backup_pagecount(backup);
    sqlite3_backup_finish(backup);
    if (rc != SQLITE_DONE) {
        // A write into the copy that the disk refused is the copy's failure, not the source's.
        const int writeError = sqlite3_system_errno(target.Handle());
        const QString text = QString::fromUtf8(sqlite3_errstr(rc));
        if (rc == SQLITE_FULL)
            return {SqliteBackupFailure::DiskFull, 0, text};
        if (writeError != 0 && (rc & 0xff) == SQLITE_IOERR)
            return {SqliteBackupFailure::TargetWriteError, writeError, text};
        return {SqliteBackupFailure::Other, 0, text};
    }
    if (progress)
        progress(total, total);
    return {};
}

QString SqliteIntegrityProblem(const QString &path)
{
    try {
        const SqliteConnection db(path, SqliteOpen::ReadOnly);
        sqlite3_stmt *check = nullptr;
        int rc = sqlite3_prepare_v2(db.Handle(), "PRAGMA integrity_check", -1, &check, nullptr);
        QString finding;
        if (rc == SQLITE_OK && (rc = sqlite3_step(check)) == SQLITE_ROW) {
            const char *line = reinterpret_cast<const char *>(sqlite3_column_text(check, 0));
            finding = QString::fromUtf8(line ? line : "");
            if (finding == QLatin1String("ok"))
                finding.clear();
        } else {
            finding = db.ErrorText();
        }
        sqlite3_finalize(check);
        return finding;
    } catch (const EDatabaseError &e) {
        return e.Message();
    }
}

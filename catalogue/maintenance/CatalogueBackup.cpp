#include "CatalogueBackup.h"

#include "CatalogueAccess.h"
#include "CatalogueInUse.h"
#include "Messages.h"
#include "ReadOnlyCatalogue.h"
#include "platform/failure/Exception.h"

#include <QDateTime>
#include <QDir>
#include <QFileInfo>
#include <QRegularExpression>
#include <QTemporaryFile>
#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <fcntl.h>
#include <memory>
#include <sqlite3.h>
#include <unistd.h>

namespace {

// How long a backup waits for a writer's transaction to end before it gives up.
constexpr int kBusyTimeoutMs = 10000;

class Database {
public:
    Database(const QString &path, int flags)
    {
        const int rc = sqlite3_open_v2(QFile::encodeName(path).constData(), &db_, flags, nullptr);
        if (rc != SQLITE_OK) {
            const QString text =
                db_ ? QString::fromUtf8(sqlite3_errmsg(db_)) : QString::fromUtf8(sqlite3_errstr(rc));
            sqlite3_close_v2(db_);
            throw Exception(Tr(Msg::CannotRead).arg(path, text));
        }
        sqlite3_busy_timeout(db_, kBusyTimeoutMs);
    }
    ~Database() { sqlite3_close_v2(db_); }
    Database(const Database &) = delete;
    Database &operator=(const Database &) = delete;
    sqlite3 *Handle() const { return db_; }

private:
    sqlite3 *db_ = nullptr;
};

// The first finding of SQLite's integrity check, or an empty string for a sound file.
QString integrityProblem(sqlite3 *db)
{
    sqlite3_stmt *check = nullptr;
    int rc = sqlite3_prepare_v2(db, "PRAGMA integrity_check", -1, &check, nullptr);
    QString finding;
    if (rc == SQLITE_OK && (rc = sqlite3_step(check)) == SQLITE_ROW) {
        const char *line = reinterpret_cast<const char *>(sqlite3_column_text(check, 0));
        finding = QString::fromUtf8(line ? line : "");
        if (finding == QLatin1String("ok"))
            finding.clear();
    } else {
        finding = QString::fromUtf8(sqlite3_errmsg(db));
    }
    sqlite3_finalize(check);
    return finding;
}

QString integrityProblemOf(const QString &path)
{
    try {
        Database copy(path, SQLITE_OPEN_READONLY);
        return integrityProblem(copy.Handle());
    } catch (const Exception &unreadable) {
        return unreadable.Message();
    }
}

// Copies the whole of `source` into the database file at `destination` in one step of the
// online backup, which reads under one shared lock and so sees one committed state.
void copyDatabase(sqlite3 *source, const QString &destination)
{
    Database target(destination, SQLITE_OPEN_READWRITE);
    sqlite3_backup *backup = sqlite3_backup_init(target.Handle(), "main", source, "main");
    if (!backup)
        throw Exception(
            Tr(Msg::CannotWrite).arg(destination, QString::fromUtf8(sqlite3_errmsg(target.Handle()))));
    int rc = SQLITE_OK;
    for (int tries = 0; tries < 100; ++tries) {
        rc = sqlite3_backup_step(backup, -1);
        if (rc != SQLITE_BUSY && rc != SQLITE_LOCKED)
            break;
        sqlite3_sleep(100);
    }
    sqlite3_backup_finish(backup);
    if (rc != SQLITE_DONE)
        throw Exception(Tr(Msg::CannotRead)
                            .arg(QString::fromUtf8(sqlite3_db_filename(source, "main")),
                                 QString::fromUtf8(sqlite3_errstr(rc))));
}

// A file in `folder` that is removed again unless it is published under its final name.
std::unique_ptr<QTemporaryFile> partialFile(const QString &folder, const QString &fileName)
{
    auto file = std::make_unique<QTemporaryFile>(
        QDir(folder).filePath(QStringLiteral(".%1-XXXXXX.partial").arg(fileName)));
    if (!file->open())
        throw Exception(Tr(Msg::CannotWrite).arg(folder, file->errorString()));
    file->close();
    return file;
}

// Gives `from` the name `to` unless `to` exists; false when it does.
bool renameWithoutOverwriting(const QString &from, const QString &to)
{
    const QByteArray source = QFile::encodeName(from);
    const QByteArray target = QFile::encodeName(to);
    if (::renameat2(AT_FDCWD, source.constData(), AT_FDCWD, target.constData(), RENAME_NOREPLACE) == 0)
        return true;
    if (errno == EEXIST)
        return false;
    // A file system without RENAME_NOREPLACE: a hard link fails as well when the name is taken.
    if (errno == EINVAL || errno == ENOSYS) {
        if (::link(source.constData(), target.constData()) == 0) {
            ::unlink(source.constData());
            return true;
        }
        if (errno == EEXIST)
            return false;
    }
    throw Exception(Tr(Msg::CannotWrite).arg(to, QString::fromLocal8Bit(std::strerror(errno))));
}

QString stampNow()
{
    return QDateTime::currentDateTime().toString(QStringLiteral("yyyy-MM-dd_HH-mm-ss"));
}

// "db-2026-12-18_10-30-00.mdb", then "..._2.mdb" and so on when that name is taken. `marker`
// goes between the time and the suffix.
QString backupName(const QFileInfo &catalogue, const QString &stamp, int sequence, const QString &marker = {})
{
    const QString suffix = catalogue.suffix().isEmpty() ? QString() : u'.' + catalogue.suffix();
    const QString number = sequence > 1 ? QStringLiteral("_%1").arg(sequence) : QString();
    return catalogue.completeBaseName() + u'-' + stamp + number + marker + suffix;
}

// Publishes the finished copy under the first free name for this moment.
QString publish(QTemporaryFile &partial, const QString &folder, const QFileInfo &catalogue,
                const QString &marker = {})
{
    const QString stamp = stampNow();
    for (int sequence = 1;; ++sequence) {
        const QString name = QDir(folder).filePath(backupName(catalogue, stamp, sequence, marker));
        if (renameWithoutOverwriting(partial.fileName(), name)) {
            partial.setAutoRemove(false);
            return name;
        }
    }
}

struct Dated {
    QString stamp;
    int sequence;
    QString path;
};

// This catalogue's backups in `folder` made by BackUpCatalogue, oldest first.
std::vector<Dated> datedBackups(const QString &folder, const QFileInfo &catalogue)
{
    const QString suffix = catalogue.suffix().isEmpty() ? QString() : u'.' + catalogue.suffix();
    const QRegularExpression pattern(
        QStringLiteral("^%1-(\\d{4}-\\d\\d-\\d\\d_\\d\\d-\\d\\d-\\d\\d)(?:_(\\d+))?%2$")
            .arg(QRegularExpression::escape(catalogue.completeBaseName()),
                 QRegularExpression::escape(suffix)));
    std::vector<Dated> found;
    const QDir dir(folder);
    for (const QString &name : dir.entryList(QDir::Files | QDir::Hidden)) {
        const QRegularExpressionMatch match = pattern.match(name);
        if (match.hasMatch())
            found.push_back({match.captured(1), match.captured(2).isEmpty() ? 1 : match.captured(2).toInt(),
                             dir.filePath(name)});
    }
    std::sort(found.begin(), found.end(), [](const Dated &a, const Dated &b) {
        return a.stamp != b.stamp ? a.stamp < b.stamp : a.sequence < b.sequence;
    });
    return found;
}

// Removes the oldest backups beyond the newest `keep`; `fresh`, just checked, always stays.
QStringList removeOldBackups(const QString &folder, const QFileInfo &catalogue, int keep,
                             const QString &fresh)
{
    std::vector<Dated> backups = datedBackups(folder, catalogue);
    std::erase_if(backups, [&](const Dated &backup) { return backup.path == fresh; });
    QStringList removed;
    const int older = int(backups.size()) - (keep - 1);
    for (int i = 0; i < older; ++i)
        if (QFile::remove(backups[i].path))
            removed.append(backups[i].path);
    return removed;
}

void makeFolder(const QString &folder)
{
    if (!QDir().mkpath(folder))
        throw Exception(Tr(Msg::CannotWrite).arg(folder, QString::fromLocal8Bit(std::strerror(errno))));
}

// The backup must be a sound SQLite file whose table the program opens.
void checkRestorable(const QString &backupPath)
{
    CheckCatalogueFile(backupPath);
    const QString problem = integrityProblemOf(backupPath);
    if (!problem.isEmpty())
        throw Exception(Tr(Msg::BackupNotSound).arg(backupPath, problem));
    ReadOnlyCatalogue backup(backupPath);
    const QString failure = ProgramOpeningFailure(backup.Connection());
    if (!failure.isEmpty())
        throw Exception(Tr(Msg::BackupNotSound).arg(backupPath, failure));
}

void refuseOtherWriters(const QString &cataloguePath)
{
    const QList<qint64> writers = ProcessesWritingTo(cataloguePath);
    if (writers.isEmpty())
        return;
    QStringList ids;
    for (qint64 id : writers)
        ids.append(QString::number(id));
    throw Exception(Tr(Msg::CatalogueInUse)
                        .arg(cataloguePath, Tr(Msg::HeldByProcesses).arg(ids.join(QStringLiteral(", ")))));
}

// The current catalogue's bytes, damaged or not, as a backup that retention never removes.
QString keepCurrent(const QString &cataloguePath)
{
    const QFileInfo catalogue(cataloguePath);
    const QString folder = DefaultBackupFolder(cataloguePath);
    makeFolder(folder);
    auto partial = partialFile(folder, catalogue.fileName());
    QFile::remove(partial->fileName());
    if (!QFile::copy(cataloguePath, partial->fileName()))
        throw Exception(Tr(Msg::CannotWrite).arg(partial->fileName(), Tr(Msg::CopyFailed)));
    return publish(*partial, folder, catalogue, QStringLiteral("-before-restore"));
}

void syncFile(const QString &path)
{
    const int fd = ::open(QFile::encodeName(path).constData(), O_RDONLY);
    if (fd >= 0) {
        ::fsync(fd);
        ::close(fd);
    }
}

} // namespace

QString DefaultBackupFolder(const QString &cataloguePath)
{
    return QFileInfo(cataloguePath).absoluteDir().filePath(QStringLiteral("backups"));
}

BackupResult BackUpCatalogue(const QString &cataloguePath, const QString &folder, int keep)
{
    CheckCatalogueFile(cataloguePath);
    const QFileInfo catalogue(cataloguePath);
    // Read-write, so that a journal left by a writer that died is rolled back first, as the
    // program itself would; nothing else is written.
    Database source(cataloguePath, SQLITE_OPEN_READWRITE);
    makeFolder(folder);
    auto partial = partialFile(folder, catalogue.fileName());
    copyDatabase(source.Handle(), partial->fileName());
    const QString problem = integrityProblemOf(partial->fileName());
    if (!problem.isEmpty())
        throw Exception(Tr(Msg::CopyNotSound).arg(cataloguePath, problem));
    syncFile(partial->fileName());
    BackupResult result;
    result.backup = publish(*partial, folder, catalogue);
    result.removed = removeOldBackups(folder, catalogue, std::max(keep, 1), result.backup);
    return result;
}

RestoreResult RestoreCatalogue(const QString &backupPath, const QString &cataloguePath)
{
    const QFileInfo catalogue(cataloguePath);
    if (catalogue.exists() && QFileInfo(backupPath).canonicalFilePath() == catalogue.canonicalFilePath())
        throw Exception(Tr(Msg::SameFile).arg(backupPath));
    checkRestorable(backupPath);
    RestoreResult result;
    std::unique_ptr<CatalogueExclusiveLock> lock;
    QFile::Permissions permissions =
        QFile::ReadOwner | QFile::WriteOwner | QFile::ReadGroup | QFile::ReadOther;
    if (catalogue.exists()) {
        CheckCatalogueFile(cataloguePath);
        lock = std::make_unique<CatalogueExclusiveLock>(cataloguePath);
        refuseOtherWriters(cataloguePath);
        result.keptCurrent = keepCurrent(cataloguePath);
        permissions = catalogue.permissions();
    }
    auto replacement = partialFile(catalogue.absolutePath(), catalogue.fileName());
    {
        Database backup(backupPath, SQLITE_OPEN_READONLY);
        copyDatabase(backup.Handle(), replacement->fileName());
    }
    syncFile(replacement->fileName());
    QFile::setPermissions(replacement->fileName(), permissions);
    if (std::rename(QFile::encodeName(replacement->fileName()).constData(),
                    QFile::encodeName(catalogue.absoluteFilePath()).constData()) != 0)
        throw Exception(
            Tr(Msg::CannotWrite).arg(cataloguePath, QString::fromLocal8Bit(std::strerror(errno))));
    replacement->setAutoRemove(false);
    return result;
}

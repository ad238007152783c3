#include "CatalogueBackupChecks.h"

#include "CatalogueAccess.h"
#include "Messages.h"
#include "ReadOnlyCatalogue.h"
#include "platform/failure/Exception.h"

#include <QFile>
#include <sqlite3.h>
#include <sys/stat.h>

namespace {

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

} // namespace

void RequireRegularFile(const QString &path, const QString &notRegular)
{
    struct stat file {};
    if (::stat(QFile::encodeName(path).constData(), &file) != 0) {
        struct stat link {};
        if (::lstat(QFile::encodeName(path).constData(), &link) != 0)
            throw Exception(Tr(Msg::FileMissing).arg(path));
        throw Exception(notRegular.arg(path)); // a link that leads nowhere
    }
    if (!S_ISREG(file.st_mode))
        throw Exception(notRegular.arg(path));
}

QString IntegrityProblemOf(const QString &path)
{
    sqlite3 *db = nullptr;
    const int rc = sqlite3_open_v2(QFile::encodeName(path).constData(), &db, SQLITE_OPEN_READONLY, nullptr);
    QString finding;
    if (rc != SQLITE_OK)
        finding = db ? QString::fromUtf8(sqlite3_errmsg(db)) : QString::fromUtf8(sqlite3_errstr(rc));
    else
        finding = integrityProblem(db);
    sqlite3_close_v2(db);
    return finding;
}

void CheckRestorable(const QString &backupPath)
{
    RequireRegularFile(backupPath, Tr(Msg::RestoreNotRegular));
    CheckCatalogueFile(backupPath);
    const QString problem = IntegrityProblemOf(backupPath);
    if (!problem.isEmpty())
        throw Exception(Tr(Msg::BackupNotSound).arg(backupPath, problem));
    ReadOnlyCatalogue backup(backupPath);
    const QString failure = ProgramOpeningFailure(backup.Connection());
    if (!failure.isEmpty())
        throw Exception(Tr(Msg::BackupNotSound).arg(backupPath, failure));
}

bool IsDiskFullText(const QString &text)
{
    return text.contains(QString::fromUtf8(sqlite3_errstr(SQLITE_FULL)));
}

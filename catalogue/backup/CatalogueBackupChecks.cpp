/*
 * Runs a file through a chain of checks that pass silently or throw with a message for the
 * librarian. The cheap look at the file's type comes first, then the catalogue and integrity
 * checks, then a read-only opening as the program does it, so each step can rely on the ones
 * before.
 */
#include "CatalogueBackupChecks.h"

#include "catalogue/Messages.h"
#include "catalogue/store/CatalogueAccess.h"
#include "catalogue/store/ReadOnlyCatalogue.h"
#include "platform/data/sqlite/SqliteConnection.h"
#include "platform/failure/Exception.h"

#include <QFile>
#include <sys/stat.h>

void RequireRegularFile(const QString &path, const QString &notRegular)
{
    struct stat file {};
    // stat follows links, so a link to a regular file passes; lstat then tells a dangling link
    // from a path where nothing exists.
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
    return SqliteIntegrityProblem(path);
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
    // A substring match, so the text is still recognised when a message wraps it in other words.
    return text.contains(SqliteDiskFullText());
}

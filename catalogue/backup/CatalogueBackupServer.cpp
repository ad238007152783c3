// Backups and restores of a catalogue on a PostgreSQL server: the backup is a checked catalogue
// file of the server's records read in one snapshot; the restore replaces every record in one
// transaction, with the rights of the librarian role, after keeping the records it replaces.

#include "CatalogueBackup.h"

#include "CatalogueBackupChecks.h"
#include "CatalogueBackupFolder.h"
#include "catalogue/CatalogueSchema.h"
#include "catalogue/Messages.h"
#include "catalogue/ServerSchema.h"
#include "catalogue/server/ServerCatalogue.h"
#include "catalogue/store/CarriedTables.h"
#include "catalogue/store/ReadOnlyCatalogue.h"
#include "catalogue/store/ServerCatalogueStore.h"
#include "platform/data/postgres/PgConnection.h"
#include "platform/data/postgres/PgCopy.h"
#include "platform/data/sqlite/SqliteStatement.h"
#include "platform/failure/Exception.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <algorithm>

namespace {

// A backup file's name from the database's: letters, digits, "-" and "_" kept, anything else
// (a "/" for one) made "_", so the name stays inside the folder.
BackupNaming namingOf(const QString &database)
{
    QString base;
    for (const QChar ch : database)
        base += ch.isLetterOrNumber() || ch == u'-' || ch == u'_' ? ch : QChar(u'_');
    return {base.isEmpty() ? QStringLiteral("catalogue") : base, QStringLiteral(".mdb")};
}

// A checked catalogue file of the records the transaction on `c` sees, written in a private
// folder inside `folder` and published there under a backup's name.
QString writeServerCopy(PgConnection &c, const QString &folder, const BackupNaming &naming,
                        const QString &marker, const WriteFailure &failure, const Progress &progress)
{
    MakeBackupFolder(folder);
    QTemporaryDir staging(QDir(folder).filePath(QStringLiteral(".%1-XXXXXX.partial").arg(naming.base)));
    if (!staging.isValid())
        throw Exception(failure(staging.errorString()));
    const QString copy = staging.filePath(naming.base + naming.suffix);
    try {
        CopyServerTableToFile(c, copy, progress);
    } catch (const Exception &refused) {
        // The file's own refusal of a record, when the disk is full, is about the copy.
        if (IsDiskFullText(refused.Message()))
            throw Exception(failure(WriteFailureReason(copy, ENOSPC)));
        throw;
    }
    QFile::setPermissions(copy, QFile::ReadOwner | QFile::WriteOwner);
    const QString problem = IntegrityProblemOf(copy);
    if (!problem.isEmpty())
        throw Exception(failure(problem));
    SyncBackupFile(copy, failure);
    return PublishBackup(copy, folder, naming, marker);
}

QString columnList(PgConnection &c, bool withKeys)
{
    QStringList names;
    if (withKeys)
        names.append(c.Identifier(kKeyColumn));
    for (int i = 0; i < int(kBookColumns.size()); ++i)
        names.append(c.Identifier(BookColumnName(i)));
    return names.join(u',');
}

// The rows of `select` (key first) as COPY data, with or without their keys; returns how many
// were sent.
qint64 sendRows(SqliteStatement &select, PgCopyIn &copy, bool withKeys, qint64 total,
                const Progress &progress)
{
    qint64 copied = 0;
    QByteArray line;
    while (select.Step()) {
        line.clear();
        const int first = withKeys ? 0 : 1;
        for (int col = first; col <= int(kBookColumns.size()); ++col) {
            if (col > first)
                line += '\t';
            AppendCopyValue(line, select.Text(col));
        }
        line += '\n';
        copy.Put(line);
        if (++copied % 4096 == 0 && progress)
            progress(copied, total);
    }
    return copied;
}

// Sends every record of the backup in the file's order of entry, with its key or, where the
// role may not set keys, numbered by the server in that order.
qint64 copyRecordsIn(const QString &backupPath, PgConnection &c, bool withKeys, const Progress &progress)
{
    ReadOnlyCatalogue file(backupPath);
    SqliteStatement count(file.Handle(),
                          QStringLiteral("SELECT count(*) FROM %1").arg(QuoteIdentifier(kCatalogueTable)));
    count.Step();
    const qint64 total = count.Int(0);
    QStringList names{QuoteIdentifier(kKeyColumn)};
    for (int i = 0; i < int(kBookColumns.size()); ++i)
        names.append(QuoteIdentifier(BookColumnName(i)));
    SqliteStatement select(file.Handle(), QStringLiteral("SELECT %1 FROM %2 ORDER BY rowid")
                                              .arg(names.join(u','), QuoteIdentifier(kCatalogueTable)));

    PgCopyIn copy(c, QStringLiteral("COPY %1 (%2) FROM STDIN")
                         .arg(c.Identifier(kCatalogueTable), columnList(c, withKeys)));
    const qint64 copied = sendRows(select, copy, withKeys, total, progress);
    copy.Finish();
    // The records' parts follow: under the backup's keys, or the ones the server just gave.
    CopyFileBookTablesToServer(file.Handle(), c, withKeys, 0);
    if (progress)
        progress(copied, total);
    return copied;
}

// New records get keys past the highest restored one, and past every key a row of the
// accounts or the Federal list names (a book deleted after its copies were written off keeps
// its key there). Setting the numbering needs a right on the sequence that the librarian role
// lacks; drawing numbers from it does not, so a role without that right draws numbers up to
// the highest key.
void moveNumberingPast(PgConnection &c)
{
    const QString table = c.Identifier(kCatalogueTable);
    const qint64 highest = std::max(
        c.Execute(QStringLiteral("SELECT coalesce(max(%1), 0) FROM %2").arg(c.Identifier(kKeyColumn), table))
            .Text(0, 0)
            .toLongLong(),
        HighestKeyBesideBooks(c));
    if (highest <= 0)
        return;
    const QByteArray tableName = table.toUtf8(), keyName = kKeyColumn.toUtf8();
    const PgResult sequence =
        c.Execute(QStringLiteral("SELECT pg_get_serial_sequence($1, $2)"), {tableName, keyName});
    if (!sequence.Value(0, 0))
        return;
    const QByteArray name = sequence.Value(0, 0)->toByteArray();
    const QByteArray top = QByteArray::number(highest);
    const bool maySet =
        c.Execute(QStringLiteral("SELECT has_sequence_privilege($1, 'UPDATE')"), {name}).Text(0, 0) ==
        QLatin1String("t");
    if (maySet) {
        c.Execute(QStringLiteral("SELECT setval($1::regclass, $2::bigint)"), {name, top});
        return;
    }
    const qint64 next =
        c.Execute(QStringLiteral("SELECT nextval($1::regclass)"), {name}).Text(0, 0).toLongLong();
    const qint64 gap = highest - next;
    if (gap > 0)
        c.Execute(QStringLiteral("SELECT max(nextval($1::regclass)) FROM generate_series(1, $2::bigint)"),
                  {name, QByteArray::number(gap)});
}

// The librarian role changes a book's values but never sets its key (the server numbers the
// records); the catalogue's owner may.
bool maySetKeys(PgConnection &c)
{
    const QByteArray table = c.Identifier(kCatalogueTable).toUtf8(), key = kKeyColumn.toUtf8();
    return c.Execute(QStringLiteral("SELECT has_column_privilege($1::text, $2::text, 'INSERT')"),
                     {table, key})
               .Text(0, 0) == QLatin1String("t");
}

// Every record goes, and with it every row that belongs to a record, whether its record is
// there or not: a row left behind would be taken for a part of the restored record that gets
// its key. The books of account, the Federal list's tables, the readers and the loans are
// replaced too (the backup's readers and loans are carried after the books), where the role may
// delete from them: only the owner may delete loans, and EmptyTablesBesideBooks refuses the
// rest with nothing deleted. The current ones are kept in the copy made before.
void emptyCatalogue(PgConnection &c)
{
    EmptyTablesBesideBooks(c);
    for (const ServerTable &table : ServerBookTables(c))
        if (ServerHasTable(c, table.name))
            c.Execute(QStringLiteral("DELETE FROM %1").arg(c.Identifier(table.name)));
    c.Execute(QStringLiteral("DELETE FROM %1").arg(c.Identifier(kCatalogueTable)));
}

} // namespace

BackupResult BackUpServerCatalogue(const QString &server, const QString &folder, int keep,
                                   const Progress &progress)
{
    const ServerAccess access = CheckServerCatalogue(server);
    const QString into = folder.isEmpty() ? QDir::current().filePath(QStringLiteral("backups")) : folder;
    const BackupNaming naming = namingOf(access.database);
    const WriteFailure failure = [&](const QString &reason) {
        return Tr(Msg::BackupWriteFailed).arg(server, QDir(into).absolutePath(), reason);
    };
    BackupResult result;
    try {
        PgConnection c(server, ToolSessionLimits());
        // One snapshot, read only; ending it (rolled back) keeps nothing open on the server.
        const PgTransaction snapshot(c, QStringLiteral("BEGIN ISOLATION LEVEL REPEATABLE READ READ ONLY"));
        result.backup = writeServerCopy(c, into, naming, {}, failure, progress);
    } catch (const EDatabaseError &refused) {
        throw Exception(Tr(Msg::ServerBackupFailed).arg(access.database, refused.Message()));
    }
    result.removed = RemoveOldBackups(into, naming, keep, result.backup);
    if (const QString warning = OpenFolderWarning(into); !warning.isEmpty())
        result.warnings.append(warning);
    return result;
}

RestoreResult RestoreServerCatalogue(const QString &backupPath, const QString &server,
                                     const Progress &progress)
{
    CheckRestorable(backupPath);
    const ServerAccess access = CheckServerCatalogue(server);
    if (access.readOnly)
        throw Exception(Tr(Msg::RestoreNeedsWriter).arg(access.user, access.database));
    const QString folder = QDir::current().filePath(QStringLiteral("backups"));
    RestoreResult result;
    PgConnection c(server, ToolSessionLimits());
    try {
        // A lost connection inside it raises rather than reconnecting, and a transaction that
        // ends without Commit() is rolled back.
        PgTransaction transaction(c);
        // Readers go on reading; every workstation's store waits (or is refused after its lock
        // timeout) until the restore is over, so nothing is stored between the copy kept and
        // the records replaced.
        c.Execute(QStringLiteral("LOCK TABLE %1 IN EXCLUSIVE MODE").arg(c.Identifier(kCatalogueTable)));
        const WriteFailure failure = [&](const QString &reason) {
            return Tr(Msg::KeepCurrentFailed).arg(QDir(folder).absolutePath(), server, reason);
        };
        result.keptCurrent = writeServerCopy(c, folder, namingOf(access.database),
                                             QStringLiteral("-before-restore"), failure, {});
        emptyCatalogue(c);
        const bool keepKeys = maySetKeys(c);
        result.records = copyRecordsIn(backupPath, c, keepKeys, progress);
        if (keepKeys)
            moveNumberingPast(c);
        if (!keepKeys)
            result.warnings.append(Tr(Msg::RestoreRenumbered).arg(access.user));
        transaction.Commit();
    } catch (const EDatabaseError &refused) {
        throw Exception(Tr(Msg::ServerRestoreFailed).arg(access.database, refused.Message()));
    }
    return result;
}

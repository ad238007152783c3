#include "ServerCatalogue.h"

#include "catalogue/AccountsSchema.h"
#include "catalogue/CatalogueBinding.h"
#include "catalogue/CatalogueFile.h"
#include "catalogue/CatalogueSchema.h"
#include "catalogue/CatalogueServer.h"
#include "catalogue/Messages.h"
#include "catalogue/ServerSchema.h"
#include "catalogue/description/FullerRecord.h"
#include "catalogue/description/FullerRecordSchema.h"
#include "catalogue/store/CarriedTables.h"
#include "catalogue/store/CatalogueAccess.h"
#include "catalogue/store/CatalogueWriter.h"
#include "catalogue/store/FileCatalogueStore.h"
#include "catalogue/store/ReadOnlyCatalogue.h"
#include "catalogue/store/ServerCatalogueStore.h"
#include "catalogue/store/StoredLending.h"
#include "platform/data/TADOTable.h"
#include "platform/data/TDataSource.h"
#include "platform/data/postgres/PgConnection.h"
#include "platform/data/postgres/PgCopy.h"
#include "platform/data/postgres/PgRowReader.h"
#include "platform/data/sqlite/SqliteStatement.h"

#include <QFile>
#include <QFileInfo>
#include <QUrl>

#include <algorithm>

namespace {

QString bookColumns(PgConnection &c)
{
    QStringList names;
    for (int i = 0; i < int(kBookColumns.size()); ++i)
        names.append(c.Identifier(BookColumnName(i)));
    return names.join(u',');
}

qint64 fileRecordCount(sqlite3 *db)
{
    SqliteStatement count(db,
                          QStringLiteral("SELECT count(*) FROM %1").arg(QuoteIdentifier(kCatalogueTable)));
    count.Step();
    return count.Int(0);
}

void requireCatalogue(PgConnection &c)
{
    if (!ServerHasCatalogue(c))
        throw Exception(Tr(Msg::ServerHasNoCatalogue).arg(c.DatabaseName()));
}

} // namespace

qint64 CopyFileToServer(const QString &path, const QString &server, bool intoEmptyOnly,
                        const Progress &progress)
{
    ReadOnlyCatalogue file(path);
    RequireProgramOpens(file.Connection(), path);
    PgConnection c(server, ToolSessionLimits());
    requireCatalogue(c);
    const QString table = c.Identifier(kCatalogueTable);

    const qint64 total = progress ? fileRecordCount(file.Handle()) : 0;
    const QString main = QuoteIdentifier(kCatalogueTable), fileKey = QuoteIdentifier(kKeyColumn);
    QStringList names;
    for (int i = 0; i < int(kBookColumns.size()); ++i)
        names.append(main + u'.' + QuoteIdentifier(BookColumnName(i)));
    SqliteStatement select(
        file.Handle(),
        QStringLiteral("SELECT %1.%2, %3 FROM %1 ORDER BY %1.rowid").arg(main, fileKey, names.join(u',')));
    PgTransaction transaction(c);
    qint64 copied = 0;
    {
        // Emptiness is seen under a lock that every other writer of Main waits for (and a second
        // copy too), inside the copying transaction: two copies started at once into an empty
        // catalogue cannot both find it empty.
        // The lock also keeps other workstations from adding books while the copy's keys are
        // read back for the rows that follow the books.
        c.ExecuteScript(QStringLiteral("LOCK TABLE %1 IN SHARE ROW EXCLUSIVE MODE").arg(table));
        if (intoEmptyOnly && c.Execute(QStringLiteral("SELECT 1 FROM %1 LIMIT 1").arg(table)).Rows() > 0)
            throw Exception(Tr(Msg::ServerNotEmpty).arg(c.DatabaseName()));
        const qint64 lastKeyBefore =
            c.Execute(
                 QStringLiteral("SELECT coalesce(max(%1), 0) FROM %2").arg(c.Identifier(kKeyColumn), table))
                .Text(0, 0)
                .toLongLong();
        // The server numbers the records: setting its numbering past copied keys would take a
        // right on the key sequence that the librarian's role does not have.
        PgCopyIn copy(c, QStringLiteral("COPY %1 (%2) FROM STDIN").arg(table, bookColumns(c)));
        QByteArray line;
        while (select.Step()) {
            line.clear();
            for (int col = 1; col <= int(kBookColumns.size()); ++col) {
                if (col > 1)
                    line += '\t';
                AppendCopyValue(line, select.Text(col));
            }
            line += '\n';
            copy.Put(line);
            if (progress && ++copied % 4096 == 0)
                progress(copied, total);
            else if (!progress)
                ++copied;
        }
        copy.Finish();
        CopyFileBookTablesToServer(file.Handle(), c, false, lastKeyBefore);
        transaction.Commit();
    }
    if (progress)
        progress(copied, total);
    return copied;
}

namespace {

// Whether the file holds rows that follow the books (in Details, the accounts, the Federal
// list's tables): only then are the books' new keys read back.
bool fileHoldsRowsBesideBooks(sqlite3 *file, PgConnection &c)
{
    QStringList tables;
    for (const ServerTable &table : ServerBookTables(c))
        tables.append(table.name);
    for (const CarriedTable &table : CarriedTables())
        if (!table.byLendingStore) // a loan names its copy by inventory number, not its book
            tables.append(table.name);
    return std::any_of(tables.begin(), tables.end(),
                       [file](const QString &table) { return FileTableHoldsRows(file, table); });
}

// The books of account go with the books into the new file, under the same keys, where the
// role may read them (a reader sees the copies only: its copy carries none of the accounts).
void carryAccountsToFile(PgConnection &c, const QString &path)
{
    const std::unique_ptr<CatalogueStore> server = OpenServerCatalogueStore(c);
    if (!server->Accounts().HasAccounts() || !server->Accounts().MayReadAccounts())
        return;
    const AccountsSnapshot accounts = server->Accounts().Read();
    if (accounts.batches.empty() && accounts.acts.empty())
        return;
    const std::unique_ptr<CatalogueStore> file = OpenCatalogueStore(CatalogueAddress(path));
    const std::unique_ptr<StoreTransaction> transaction = file->Begin();
    file->Accounts().WriteAll(accounts);
    transaction->Commit();
}

// The readers and loans go with the books into the new file where the role may read them: a
// reader's copy, like its backup, holds none of them.
void carryLendingToFile(PgConnection &c, const QString &path)
{
    const std::unique_ptr<CatalogueStore> server = OpenServerCatalogueStore(c);
    LendingStore &lending = server->Lending();
    if (!lending.HasLending() || !lending.MayLend())
        return;
    const std::vector<Reader> readers = lending.Readers();
    if (readers.empty())
        return;
    const std::vector<Loan> loans = lending.Loans();
    const std::unique_ptr<CatalogueStore> file = OpenCatalogueStore(CatalogueAddress(path));
    const std::unique_ptr<StoreTransaction> transaction = file->Begin();
    CarryLending(readers, loans, file->Lending());
    transaction->Commit();
}

} // namespace

void CopyFileLendingToServer(sqlite3 *file, PgConnection &c)
{
    const std::unique_ptr<LendingStore> from = OpenFileLending(file);
    if (!from->HasLending())
        return;
    const std::vector<Reader> readers = from->Readers();
    if (readers.empty())
        return;
    const std::unique_ptr<LendingStore> into = OpenServerLending(c);
    try {
        CarryLending(readers, from->Loans(), *into);
    } catch (const EDatabaseError &refused) {
        throw EDatabaseError(
            QStringLiteral("читатели и выдачи файла не переносятся на сервер (%1); ничего не "
                           "скопировано, каталог на сервере остался как был")
                .arg(refused.Message()));
    }
}

void CopyFileBookTablesToServer(sqlite3 *file, PgConnection &c, bool keysKept, qint64 lastKeyBefore)
{
    // The new keys are read first, whole (a number each): one connection reads one answer at a
    // time, and each copy is one.
    std::optional<BookKeyMap> keys;
    if (!keysKept && fileHoldsRowsBesideBooks(file, c))
        keys = ServerKeysOfBooks(file, c, lastKeyBefore);
    const BookKeyMap *moved = keys ? &*keys : nullptr;
    for (const ServerTable &table : ServerBookTables(c)) {
        QStringList columns;
        for (const auto &[column, definition] : table.columns)
            columns.append(column);
        CopyFileRowsToServer(
            file, c,
            {.name = table.name, .bookKey = table.bookKey, .withoutBook = RowsWithoutBook::LeftBehind},
            columns, moved);
    }
    CarryTablesBesideBooksToServer(file, c, moved);
    CopyFileLendingToServer(file, c);
}

qint64 CopyServerToFile(const QString &server, const QString &path, const Progress &progress)
{
    if (QFileInfo::exists(path))
        throw Exception(Tr(Msg::FileExists).arg(path));
    CheckServerCatalogue(server);
    PgConnection c(server, ToolSessionLimits());
    // The books and their accounts as they stood at one moment.
    const PgTransaction snapshot(c, QStringLiteral("BEGIN ISOLATION LEVEL REPEATABLE READ READ ONLY"));
    return CopyServerTableToFile(c, path, progress);
}

qint64 CopyServerTableToFile(PgConnection &c, const QString &path, const Progress &progress)
{
    const qint64 total =
        c.Execute(QStringLiteral("SELECT count(*) FROM %1").arg(c.Identifier(kCatalogueTable)))
            .Text(0, 0)
            .toLongLong();

    CreateCatalogueFile(path);
    qint64 copied = 0;
    try {
        CatalogueWriter writer(path);
        // One row at a time from the server, so a large catalogue is never held whole here; the
        // fuller records come with their books, under the same keys.
        const QString key = c.Identifier(kKeyColumn), main = c.Identifier(kCatalogueTable);
        const DetailsColumns present = ServerDetailsColumns(c);
        const bool details = ServerHasDetails(c);
        QStringList columns{main + u'.' + key};
        for (int i = 0; i < int(kBookColumns.size()); ++i)
            columns.append(main + u'.' + c.Identifier(BookColumnName(i)));
        QString join;
        if (details) {
            columns.append(DetailsSelectList(
                present, [&c](const QString &name) { return c.Identifier(name); }, QStringLiteral("d.")));
            join = QStringLiteral(" LEFT JOIN %1 AS d ON d.%2 = %3.%2")
                       .arg(c.Identifier(kDetailsTable), key, main);
        }
        PgRowReader rows(
            c, QStringLiteral("SELECT %1 FROM %2%3 ORDER BY %2.%4").arg(columns.join(u','), main, join, key));
        while (const std::optional<PgResult> row = rows.Next()) {
            BookValues values;
            for (int col = 0; col < int(values.size()); ++col)
                values[size_t(col)] = row->Text(0, col + 1);
            FullerRecord fuller;
            for (int col = 0; details && col < int(kFullerColumns.size()); ++col)
                fuller.*kFullerColumns[size_t(col)].member = row->Text(0, col + 1 + int(values.size()));
            if (const QString refusal = writer.AddWithKey(row->Text(0, 0).toLongLong(), values, fuller);
                !refusal.isEmpty())
                throw EDatabaseError(Tr(Msg::RecordRef).arg(copied + 1) + QStringLiteral(": ") + refusal);
            ++copied;
            if (progress && copied % 4096 == 0)
                progress(copied, total);
        }
        writer.Commit();
        carryAccountsToFile(c, path);
        CarryListTablesToFile(c, path);
        MoveFileNumberingPastCarriedKeys(path);
        carryLendingToFile(c, path);
    } catch (...) {
        QFile::remove(path);
        throw;
    }
    if (progress)
        progress(copied, total);
    return copied;
}

ServerAccess CheckServerCatalogue(const QString &server)
{
    TADOConnection connection;
    connection.Server = server;
    connection.Open();
    TADOTable table;
    TDataSource source;
    SetUpCatalogue(connection, table, source);
    connection.BeforeOpen = nullptr;
    table.Open();
    ServerAccess access;
    access.readOnly = !table.CanModify();
    access.user = connection.ServerConnection()->UserName();
    access.database = connection.ServerConnection()->DatabaseName();
    return access;
}

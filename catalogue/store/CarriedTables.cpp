/*
 * Moves the tables beside the books between an SQLite catalogue file and a PostgreSQL server,
 * driven by the ordered list in CarriedTables(). On the way to a server, ServerKeysOfBooks pairs
 * old and new book keys once the books are stored, and CarryTablesBesideBooksToServer checks for
 * clashes, then hands each table to CopyFileRowsToServer. A restore has to call
 * EmptyTablesBesideBooks first, since rows left on the server make the carrying refuse. These
 * functions run on the caller's connection and leave its transaction to the caller, while the two
 * that write a file open it by path and commit a transaction of their own.
 */
#include "CarriedTables.h"

#include "FileCatalogueStore.h"
#include "catalogue/AccountsSchema.h"
#include "catalogue/CatalogueSchema.h"
#include "catalogue/FederalListSchema.h"
#include "catalogue/LendingSchema.h"
#include "catalogue/ServerSchema.h"
#include "platform/data/postgres/PgConnection.h"
#include "platform/data/postgres/PgCopy.h"
#include "platform/data/sqlite/SqliteConnection.h"
#include "platform/data/sqlite/SqliteStatement.h"
#include "platform/failure/Exception.h"

#include <algorithm>

namespace {

// Tables that share one of these texts are named once in a refusal: EmptyTablesBesideBooks tells
// them apart by `what`, not by table name.
const QString kAccountsWhat = QStringLiteral("учёт экземпляров");
const QString kListWhat = QStringLiteral("сверка с Федеральным списком");
const QString kLendingWhat = QStringLiteral("выдача книг");

// Whether the connected role holds `right` on the table. PostgreSQL raises an error for a table
// that does not exist, so callers first make sure that it does.
bool mayOnTable(PgConnection &c, const QString &table, const char *right)
{
    // has_table_privilege reads its text as an SQL identifier, so the name goes in quoted;
    // unquoted, its capitals would be folded to lower case.
    const QByteArray name = c.Identifier(table).toUtf8();
    return c.Execute(QStringLiteral("SELECT has_table_privilege($1::text, $2::text)"),
                     {QByteArrayView(name), QByteArrayView(right)})
               .Text(0, 0) == QLatin1String("t");
}

// The columns of the server's table `name` as the schema describes it.
QStringList describedColumns(PgConnection &c, const QString &name)
{
    // Stays empty for a name that ServerTables does not describe.
    QStringList columns;
    for (const ServerTable &table : ServerTables(c))
        if (table.name == name)
            for (const auto &[column, definition] : table.columns)
                columns.append(column);
    return columns;
}

// A catalogue made before the table existed gets it here where the role may make it; else the
// administrator's server-upgrade does.
void requireServerTable(PgConnection &c, const QString &table)
{
    if (ServerHasTable(c, table))
        return;
    try {
        // A refused statement leaves a PostgreSQL transaction unusable until it is rolled back, so
        // the failure is passed on with advice rather than swallowed.
        ApplyServerTable(c, table);
    } catch (const EDatabaseError &refused) {
        throw EDatabaseError(QStringLiteral("на сервере нет таблицы %1, а создать её роль %2 не может (%3): "
                                            "попросите администратора выполнить tomariy-catalogue "
                                            "server-upgrade")
                                 .arg(table, c.UserName(), refused.Message()));
    }
}

// The owner of Main: the role that may do everything to the catalogue's tables.
QString catalogueOwner(PgConnection &c)
{
    // The cast to regclass parses the name as an identifier too, hence the quoted form.
    const QByteArray main = c.Identifier(kCatalogueTable).toUtf8();
    return c
        .Execute(QStringLiteral("SELECT pg_get_userbyid(relowner) FROM pg_class WHERE oid = $1::regclass"),
                 {QByteArrayView(main)})
        .Text(0, 0);
}

} // namespace

bool ServerTableHoldsRows(PgConnection &c, const QString &table)
{
    // The existence test comes first: a SELECT from a missing table would be an error and would
    // spoil the caller's transaction.
    return ServerHasTable(c, table) &&
           c.Execute(QStringLiteral("SELECT 1 FROM %1 LIMIT 1").arg(c.Identifier(table))).Rows() > 0;
}

BookKeyMap::BookKeyMap(std::vector<std::pair<qint64, QByteArray>> keys) : keys_(std::move(keys))
{
    // ServerKeyOf searches by halves and relies on this order; the pairs may be given in any
    // order.
    std::sort(keys_.begin(), keys_.end(), [](const auto &a, const auto &b) { return a.first < b.first; });
}

const QByteArray *BookKeyMap::ServerKeyOf(qint64 fileKey) const
{
    const auto found = std::lower_bound(keys_.begin(), keys_.end(), fileKey,
                                        [](const auto &entry, qint64 key) { return entry.first < key; });
    // lower_bound stops at the first key not less than the one sought, so a gap has to be told
    // from a hit: among keys 3, 7 and 9 a search for 5 stops at 7 and gives null.
    return found == keys_.end() || found->first != fileKey ? nullptr : &found->second;
}

// Pairs the two lists by position. With books 2, 5 and 9 in the file and a last key of 40 before
// the copy, the server's 41, 42 and 43 give 2 to 41, 5 to 42 and 9 to 43. It must run after the
// books are sent and before anything else adds to Main.
BookKeyMap ServerKeysOfBooks(sqlite3 *file, PgConnection &c, qint64 lastKeyBefore)
{
    SqliteStatement sent(file, QStringLiteral("SELECT %1 FROM %2 ORDER BY rowid")
                                   .arg(QuoteIdentifier(kKeyColumn), QuoteIdentifier(kCatalogueTable)));
    const QByteArray after = QByteArray::number(lastKeyBefore);
    const PgResult given = c.Execute(QStringLiteral("SELECT %1 FROM %2 WHERE %1 > $1::integer ORDER BY %1")
                                         .arg(c.Identifier(kKeyColumn), c.Identifier(kCatalogueTable)),
                                     {QByteArrayView(after)});
    std::vector<std::pair<qint64, QByteArray>> keys;
    keys.reserve(size_t(given.Rows()));
    while (sent.Step()) {
        // The size of `keys` is also the index of the server row to pair next, so this stops
        // before reading past the result.
        if (int(keys.size()) >= given.Rows())
            throw EDatabaseError(
                QStringLiteral("На сервере оказалось меньше записей, чем скопировано; ничего не сохранено."));
        keys.emplace_back(sent.Int(0), given.Text(int(keys.size()), 0).toUtf8());
    }
    return BookKeyMap(std::move(keys));
}

// No entry sets withoutBook, so KeptApart holds for each table here; LeftBehind takes effect only
// for a CarriedTable that a caller makes itself. EmptyTablesBesideBooks walks the same list
// backwards, so a change of order affects deleting as well as storing.
std::vector<CarriedTable> CarriedTables()
{
    const QString key = kKeyColumn, row = QStringLiteral("Row");
    return {
        {.name = kBatchesTable, .what = kAccountsWhat},
        {.name = kActsTable, .what = kAccountsWhat},
        {.name = kCopiesTable, .bookKey = key, .what = kAccountsWhat},
        {.name = kActCopiesTable, .what = kAccountsWhat},
        {.name = kReplacementsTable, .what = kAccountsWhat},
        {.name = kListVersionsTable, .what = kListWhat},
        // The rows' own numbers name nothing elsewhere (a decision names its entry by the
        // entry's number in the list): the server numbers them on.
        {.name = kListEntriesTable, .serverNumbers = row, .what = kListWhat},
        {.name = kListDecisionsTable, .bookKey = key, .serverNumbers = row, .what = kListWhat},
        {.name = kListJournalTable, .what = kListWhat},
        {.name = kListMatchesTable, .bookKey = key, .serverNumbers = row, .what = kListWhat},
        // A loan names its copy by inventory number and its reader by id.
        {.name = kReadersTable, .what = kLendingWhat, .byLendingStore = true},
        {.name = kLoansTable, .what = kLendingWhat, .byLendingStore = true},
    };
}

QStringList FileTableColumns(sqlite3 *file, const QString &table)
{
    SqliteStatement info(file, QStringLiteral("SELECT name FROM pragma_table_info(?)"));
    const QByteArray name = table.toUtf8();
    info.Bind(1, QByteArrayView(name));
    QStringList columns;
    while (info.Step())
        columns.append(QString::fromUtf8(info.Text(0).value_or(QByteArrayView())));
    return columns;
}

bool FileTableHoldsRows(sqlite3 *file, const QString &table)
{
    // Preparing the SELECT below would fail on a table the file lacks.
    if (FileTableColumns(file, table).isEmpty())
        return false;
    SqliteStatement any(file, QStringLiteral("SELECT 1 FROM %1 LIMIT 1").arg(QuoteIdentifier(table)));
    return any.Step();
}

void CopyFileRowsToServer(sqlite3 *file, PgConnection &c, const CarriedTable &table,
                          const QStringList &columns, const BookKeyMap *keys)
{
    // A table the file has but never wrote to (a file made by create has them all) asks
    // nothing of the server, which may not have it yet.
    if (!FileTableHoldsRows(file, table.name))
        return;
    const QStringList inFile = FileTableColumns(file, table.name);
    requireServerTable(c, table.name);
    QStringList fileNames, serverNames;
    // The position among the columns actually sent, not in `columns`; -1 when the table names no
    // book or the file lacks that column.
    int bookColumn = -1;
    // A file made before a column was added to the table lacks it: that column stays empty.
    for (const QString &column : columns)
        if (column != table.serverNumbers && inFile.contains(column)) {
            if (column == table.bookKey)
                bookColumn = int(fileNames.size());
            fileNames.append(QStringLiteral("t.") + QuoteIdentifier(column));
            serverNames.append(c.Identifier(column));
        }
    QString select =
        QStringLiteral("SELECT %1 FROM %2 AS t").arg(fileNames.join(u','), QuoteIdentifier(table.name));
    // Filtering here drops bookless rows even when `keys` is null and no key is looked up in the
    // loop.
    if (bookColumn >= 0 && table.withoutBook == RowsWithoutBook::LeftBehind)
        select += QStringLiteral(" WHERE t.%1 IN (SELECT %2 FROM %3)")
                      .arg(QuoteIdentifier(table.bookKey), QuoteIdentifier(kKeyColumn),
                           QuoteIdentifier(kCatalogueTable));
    // Rows go in the file's order, so numbers the server gives them follow that order too.
    SqliteStatement rows(file, select + QStringLiteral(" ORDER BY t.rowid"));
    // A connection in the middle of a COPY takes no other statement, so the table is made and its
    // columns are settled before this point.
    PgCopyIn copy(
        c, QStringLiteral("COPY %1 (%2) FROM STDIN").arg(c.Identifier(table.name), serverNames.join(u',')));
    QByteArray lines;
    while (rows.Step()) {
        // Stays unset when `keys` is null or there is no book column; the file's own value is then
        // sent.
        std::optional<QByteArray> movedKey;
        if (bookColumn >= 0 && keys) {
            const qint64 fileKey = rows.Int(bookColumn);
            if (const QByteArray *serverKey = keys->ServerKeyOf(fileKey))
                movedKey = *serverKey;
            else if (table.withoutBook == RowsWithoutBook::LeftBehind)
                continue;
            else
                movedKey = QByteArray::number(-fileKey);
        }
        for (int col = 0; col < int(serverNames.size()); ++col) {
            if (col > 0)
                lines += '\t';
            // A moved key is a plain number and needs no escaping. Other values go through
            // AppendCopyValue, because tabs and line ends are the separators of COPY's text
            // format.
            if (col == bookColumn && movedKey)
                lines += *movedKey;
            else
                AppendCopyValue(lines, rows.Text(col));
        }
        lines += '\n';
        // Sends the buffer once it passes 65536 bytes, so memory does not grow with the table. The
        // test follows a finished row, so a row is not split between two chunks.
        if (lines.size() > (1 << 16)) {
            copy.Put(lines);
            lines.clear();
        }
    }
    // The rows gathered since the last full chunk.
    copy.Put(lines);
    copy.Finish();
}

void CarryTablesBesideBooksToServer(sqlite3 *file, PgConnection &c, const BookKeyMap *keys)
{
    std::vector<CarriedTable> tables = CarriedTables();
    std::erase_if(tables, [](const CarriedTable &table) { return table.byLendingStore; });
    // Every table is checked before the first is copied. A clash needs rows on both sides; a table
    // empty in the file may hold rows on the server.
    for (const CarriedTable &table : tables)
        if (FileTableHoldsRows(file, table.name) && ServerTableHoldsRows(c, table.name))
            throw EDatabaseError(QStringLiteral("в таблице %1 (%2) есть строки и на сервере, и в файле: их "
                                                "номера совпали бы. Ничего не скопировано, каталог на "
                                                "сервере остался как был")
                                     .arg(table.name, table.what));
    // The columns come from the schema's description, so this works before the server has the
    // table; CopyFileRowsToServer then narrows them to those the file has.
    for (const CarriedTable &table : tables)
        CopyFileRowsToServer(file, c, table, describedColumns(c, table.name), keys);
}

void EmptyTablesBesideBooks(PgConnection &c)
{
    std::vector<CarriedTable> tables = CarriedTables();
    // Backwards, so that rows referring to others are deleted before the rows they refer to.
    std::reverse(tables.begin(), tables.end());
    QStringList kept;
    // All rights are checked before the first DELETE. Prepending undoes the reversed walk, so the
    // message names the kinds in the order of CarriedTables().
    for (const CarriedTable &table : tables)
        if (ServerTableHoldsRows(c, table.name) && !mayOnTable(c, table.name, "DELETE") &&
            !kept.contains(table.what))
            kept.prepend(table.what);
    if (!kept.isEmpty())
        throw EDatabaseError(
            QStringLiteral("на сервере ведётся %1, а удалять из этих таблиц роль %2 не может (из них "
                           "ничего не удаляют); восстановить такой каталог может только его владелец, "
                           "роль %3 (tomariy-catalogue restore от её имени). Каталог на сервере "
                           "остался как был")
                .arg(kept.join(QStringLiteral(" и ")), c.UserName(), catalogueOwner(c)));
    // An empty table is left alone: a DELETE would need the right even there.
    for (const CarriedTable &table : tables)
        if (ServerTableHoldsRows(c, table.name))
            c.Execute(QStringLiteral("DELETE FROM %1").arg(c.Identifier(table.name)));
}

// Starting from 0 means that rows kept under negated keys do not count: a table holding only -12
// adds nothing, while tables reaching 120 and 135 give 135. An empty table yields 0 through
// coalesce.
qint64 HighestKeyBesideBooks(PgConnection &c)
{
    qint64 highest = 0;
    for (const CarriedTable &table : CarriedTables())
        if (!table.bookKey.isEmpty() && ServerHasTable(c, table.name))
            highest =
                std::max(highest, c.Execute(QStringLiteral("SELECT coalesce(max(%1), 0) FROM %2")
                                                .arg(c.Identifier(table.bookKey), c.Identifier(table.name)))
                                      .Text(0, 0)
                                      .toLongLong());
    return highest;
}

void CarryListTablesToFile(PgConnection &c, const QString &path)
{
    const std::vector<ListTable> tables = FederalListTables();
    bool anyRows = false;
    for (const ListTable &table : tables) {
        // One unreadable table ends the whole copy with the file untouched. The right is asked
        // about before the rows, because a refused SELECT would be an error instead of a quiet
        // return.
        if (ServerHasTable(c, table.name) && !mayOnTable(c, table.name, "SELECT"))
            return;
        anyRows = anyRows || ServerTableHoldsRows(c, table.name);
    }
    if (!anyRows)
        return;
    // The file is opened only once there is something to write, and the transaction puts the
    // tables and their rows in together.
    SqliteConnection file(path, SqliteOpen::ReadWrite);
    SqliteTransaction transaction(file.Handle());
    CreateFileListTables(file.Handle());
    for (const ListTable &table : tables) {
        if (!ServerHasTable(c, table.name))
            continue;
        QStringList serverNames, fileNames, marks;
        for (const ListColumn &column : table.columns) {
            serverNames.append(c.Identifier(column.name));
            fileNames.append(QuoteIdentifier(column.name));
            marks.append(QStringLiteral("?"));
        }
        const PgResult rows = c.Execute(QStringLiteral("SELECT %1 FROM %2 ORDER BY 1")
                                            .arg(serverNames.join(u','), c.Identifier(table.name)));
        SqliteStatement insert(file.Handle(),
                               QStringLiteral("INSERT INTO %1 (%2) VALUES (%3)")
                                   .arg(QuoteIdentifier(table.name), fileNames.join(u','), marks.join(u',')));
        for (int row = 0; row < rows.Rows(); ++row) {
            // A statement that has been stepped must be reset before it takes new values; each
            // parameter is then bound afresh, so nothing remains from the row before.
            insert.Reset();
            for (int col = 0; col < int(table.columns.size()); ++col)
                insert.Bind(col + 1, rows.Value(row, col));
            insert.Step();
        }
    }
    transaction.Commit();
}

void MoveFileNumberingPastCarriedKeys(const QString &path)
{
    SqliteConnection file(path, SqliteOpen::ReadWrite);
    qint64 highest = 0;
    // A missing table has an empty column list, so this one test covers both an absent table and
    // one without the key column.
    for (const CarriedTable &table : CarriedTables())
        if (!table.bookKey.isEmpty() && FileTableColumns(file.Handle(), table.name).contains(table.bookKey)) {
            SqliteStatement top(file.Handle(),
                                QStringLiteral("SELECT coalesce(max(%1), 0) FROM %2")
                                    .arg(QuoteIdentifier(table.bookKey), QuoteIdentifier(table.name)));
            if (top.Step())
                highest = std::max(highest, top.Int(0));
        }
    // Keys that are all negated cannot meet a new book's key, so the numbering stays as it is.
    if (highest <= 0)
        return;
    // SQLite gives a new book one more than the highest key it ever gave Main, kept in
    // sqlite_sequence.
    SqliteTransaction transaction(file.Handle());
    const QByteArray main = kCatalogueTable.toUtf8();
    // Only ever raises the number: with 135 as the highest carried key, a stored 120 becomes 135
    // and the next book gets 136, while a stored 200 stays.
    SqliteStatement update(file.Handle(),
                           QStringLiteral("UPDATE sqlite_sequence SET seq = max(seq, ?) WHERE name = ?"));
    update.Bind(1, highest);
    update.Bind(2, QByteArrayView(main));
    update.Step();
    // SQLite adds a table's row to sqlite_sequence only with its first insert, so for a Main that
    // never held a book the UPDATE changes nothing and this adds the row. The table has no unique
    // constraint on the name, hence the explicit NOT EXISTS.
    SqliteStatement insert(file.Handle(),
                           QStringLiteral("INSERT INTO sqlite_sequence (name, seq) SELECT ?, ? "
                                          "WHERE NOT EXISTS (SELECT 1 FROM sqlite_sequence WHERE name = ?)"));
    insert.Bind(1, QByteArrayView(main));
    insert.Bind(2, highest);
    insert.Bind(3, QByteArrayView(main));
    insert.Step();
    transaction.Commit();
}

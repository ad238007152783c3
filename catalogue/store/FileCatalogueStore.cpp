/*
 * Serves a catalogue kept in an SQLite file through one database handle, which the books, fuller
 * records, accounts, lending, Federal list and stocktaking parts share. The store builds its parts
 * once the handle is known to be open and hands them out by reference, so they live no longer than
 * the store. Books and fuller records run their own SQL here, while the Federal list and
 * stocktaking get a PartEngine, a set of functions bound to the handle. Because the handle is
 * shared, a transaction begun through the store covers what its parts write until it ends. Tables
 * that a file may lack are tested for before reading and made before writing.
 */
#include "FileCatalogueStore.h"

#include "FederalListSql.h"
#include "StocktakingSql.h"
#include "StoreSql.h"
#include "catalogue/CatalogueSchema.h"
#include "catalogue/FederalListSchema.h"
#include "catalogue/StocktakingSchema.h"
#include "catalogue/description/FullerRecordSchema.h"
#include "platform/data/TADOConnection.h"
#include "platform/data/sqlite/SqliteConnection.h"
#include "platform/data/sqlite/SqliteStatement.h"
#include "platform/failure/Exception.h"

#include <optional>

namespace {

// An empty text is stored as NULL. Together with textOf, which reads NULL as an empty string, this
// means that callers see no difference between the two.
std::optional<QByteArrayView> valueOrNull(const QByteArray &value)
{
    return value.isEmpty() ? std::nullopt : std::optional<QByteArrayView>(value);
}

QString textOf(const std::optional<QByteArrayView> &value)
{
    return value ? QString::fromUtf8(*value) : QString();
}

class FileBooks : public BookTable {
public:
    explicit FileBooks(sqlite3 *db) : db_(db) {}

    // With `exactly` the condition is "= ?" and only the book of that key is read; otherwise ">=
    // ?" reads that key and the ones above it. A key that is not there gives an empty or later
    // result, not an error.
    std::vector<CatalogueBook> ReadFrom(qint64 key, bool exactly) override
    {
        // The file is asked which details columns it has, so that the select names only what is
        // there and BookOfRow is told whether to expect them.
        const DetailsColumns details = FileDetailsColumns(db_);
        const bool withDetails = AnyDetailsColumn(details);
        SqliteStatement select(db_, BookSelectSql(QuoteIdentifier, details,
                                                  exactly ? QStringLiteral("= ?") : QStringLiteral(">= ?")));
        select.Bind(1, key);
        std::vector<CatalogueBook> books;
        while (select.Step())
            books.push_back(BookOfRow(
                select.Int(0), [&](int i) { return textOf(select.Text(i)); }, withDetails));
        return books;
    }

    // Hands over the books one at a time and keeps none, so a large catalogue need not fit in
    // memory. The select is still open while `take` runs. Without `withFuller` the details columns
    // stay unset and the books come without their fuller record.
    void ReadEach(const std::function<void(CatalogueBook &)> &take, bool withFuller) override
    {
        const DetailsColumns details = withFuller ? FileDetailsColumns(db_) : DetailsColumns{};
        const bool withDetails = AnyDetailsColumn(details);
        SqliteStatement select(db_, BookSelectSql(QuoteIdentifier, details, {}));
        while (select.Step()) {
            CatalogueBook book = BookOfRow(
                select.Int(0), [&](int i) { return textOf(select.Text(i)); }, withDetails);
            take(book);
        }
    }

    qint64 Count() override
    {
        SqliteStatement count(
            db_, QStringLiteral("SELECT count(*) FROM %1").arg(QuoteIdentifier(kCatalogueTable)));
        return count.Step() ? count.Int(0) : 0;
    }

    QStringList ColumnValues(int column) override
    {
        const QString name = QuoteIdentifier(BookColumnName(column));
        // The condition drops NULL as well as empty text, since a comparison with NULL is not true
        // in SQL: of 'A', NULL, '' and 'A' the result is the two 'A'. Repeated values are kept.
        SqliteStatement select(
            db_,
            QStringLiteral("SELECT %1 FROM %2 WHERE %1 <> ''").arg(name, QuoteIdentifier(kCatalogueTable)));
        QStringList values;
        while (select.Step())
            if (const std::optional<QByteArrayView> text = select.Text(0))
                values.append(QString::fromUtf8(*text));
        return values;
    }

    qint64 LargestKey() override
    {
        SqliteStatement select(db_, QStringLiteral("SELECT max(%1) FROM %2")
                                        .arg(QuoteIdentifier(kKeyColumn), QuoteIdentifier(kCatalogueTable)));
        // max() over an empty table still gives one row, holding NULL. It is read as text so that
        // NULL becomes an empty string, which toLongLong turns into 0; a largest key of 57 comes
        // back as "57" and then 57.
        return select.Step() ? textOf(select.Text(0)).toLongLong() : 0;
    }

private:
    sqlite3 *db_;
};

class FileFullerRecords : public FullerRecordTable {
public:
    explicit FileFullerRecords(sqlite3 *db) : db_(db) {}

    // A file without the details table and a book without a row in it both give an empty record.
    // Write keeps to the same rule by deleting the row of an empty record.
    FullerRecord Read(qint64 key) override
    {
        FullerRecord record;
        if (!FileHasDetails(db_))
            return record;
        SqliteStatement select(db_, QStringLiteral("SELECT %1 FROM %2 WHERE %3 = ?")
                                        .arg(DetailsSelectList(FileDetailsColumns(db_), QuoteIdentifier, {}),
                                             QuoteIdentifier(kDetailsTable), QuoteIdentifier(kKeyColumn)));
        select.Bind(1, key);
        // Values are taken by position, so the select list must hold one item for each entry of
        // kFullerColumns, in the same order. A NULL leaves the member as it was built.
        if (select.Step())
            for (int i = 0; i < int(kFullerColumns.size()); ++i)
                if (const auto value = select.Text(i))
                    record.*kFullerColumns[size_t(i)].member = QString::fromUtf8(*value);
        return record;
    }

    void Write(qint64 key, const FullerRecord &record) override
    {
        CreateFileDetails(db_);
        // The book is looked up first so that a record deleted meanwhile is refused in plain
        // words. The check and the write are separate statements: only a write transaction around
        // both keeps another program from deleting the book in between.
        SqliteStatement exists(db_, QStringLiteral("SELECT 1 FROM %1 WHERE %2 = ?")
                                        .arg(QuoteIdentifier(kCatalogueTable), QuoteIdentifier(kKeyColumn)));
        exists.Bind(1, key);
        if (!exists.Step())
            throw EDatabaseError(
                QStringLiteral("Запись %1 удалена другой программой; описание не сохранено.").arg(key));

        const QString details = QuoteIdentifier(kDetailsTable), keyColumn = QuoteIdentifier(kKeyColumn);
        // An empty record is stored as no row at all. Deleting a row that was never there is no
        // error, so clearing a description twice does no harm.
        if (record.IsEmpty()) {
            SqliteStatement remove(db_,
                                   QStringLiteral("DELETE FROM %1 WHERE %2 = ?").arg(details, keyColumn));
            remove.Bind(1, key);
            remove.Step();
            return;
        }
        const QStringList names = FullerColumnNames(QuoteIdentifier);
        QStringList marks, updates;
        for (const QString &name : names) {
            marks.append(QStringLiteral("?"));
            // `excluded` is SQLite's name for the row the INSERT offered. Every column is
            // overwritten, so a field the user has emptied becomes NULL and does not keep its old
            // text.
            updates.append(QStringLiteral("%1 = excluded.%1").arg(name));
        }
        // ON CONFLICT needs the key column to be unique in the details table. One statement then
        // serves both the first description of a book and each later change.
        SqliteStatement upsert(
            db_, QStringLiteral("INSERT INTO %1 (%2, %3) VALUES (?, %4) "
                                "ON CONFLICT(%2) DO UPDATE SET %5")
                     .arg(details, keyColumn, names.join(u','), marks.join(u','), updates.join(u',')));
        upsert.Bind(1, key);
        const std::vector<QByteArray> values = FullerUtf8(record);
        // Mark 1 is the key, so the value at index 0 goes to mark 2. FullerUtf8 must give the
        // values in the order of FullerColumnNames.
        for (int i = 0; i < int(values.size()); ++i)
            upsert.Bind(i + 2, valueOrNull(values[size_t(i)]));
        upsert.Step();
    }

private:
    sqlite3 *db_;
};

class FileTransaction : public StoreTransaction {
public:
    explicit FileTransaction(sqlite3 *db) : transaction_(db) {}
    void Commit() override { transaction_.Commit(); }

private:
    SqliteTransaction transaction_; // BEGIN IMMEDIATE: waits out other writers, then holds the lock
};

// A deferred transaction: it takes no write lock, and its first read fixes what it sees.
class FileSnapshot : public StoreTransaction {
public:
    explicit FileSnapshot(sqlite3 *db) : db_(db) { SqliteExecute(db_, QStringLiteral("BEGIN DEFERRED")); }
    // Ends a snapshot that was not committed. The failure is swallowed because an exception
    // leaving a destructor would end the program.
    ~FileSnapshot() override
    {
        if (!open_)
            return;
        try {
            SqliteExecute(db_, QStringLiteral("ROLLBACK"));
        } catch (const EDatabaseError &) {
            // A transaction that SQLite ended by itself has nothing left to end.
        }
    }
    void Commit() override
    {
        SqliteExecute(db_, QStringLiteral("COMMIT"));
        // Cleared only after COMMIT has succeeded: if it throws, the destructor still rolls back.
        open_ = false;
    }

private:
    sqlite3 *db_;
    bool open_ = true;
};

// The comparison with sqlite_master is case-sensitive, so `name` must be spelled as it was when
// the table was created.
bool fileHasTable(sqlite3 *db, const QString &name)
{
    SqliteStatement select(db,
                           QStringLiteral("SELECT 1 FROM sqlite_master WHERE type = 'table' AND name = ?"));
    const QByteArray utf8 = name.toUtf8();
    select.Bind(1, QByteArrayView(utf8));
    return select.Step();
}

// The tables described once for both engines (FederalListTables, StocktakingTables), each
// made where it is missing.
void createDescribedTables(sqlite3 *db, const std::vector<ListTable> &tables)
{
    // IF NOT EXISTS leaves a table that is there as it stands, so a column added to a description
    // later does not reach files that already have the table. Each table needs at least one
    // column, since the first is read without a test.
    for (const ListTable &table : tables) {
        QStringList definitions;
        for (const ListColumn &column : table.columns)
            definitions.append(FileColumnDefinition(column));
        // The first column is the key. One of type Row gets no clause here; for other types the
        // key is declared after the columns.
        if (table.columns.front().type != ListColumnType::Row)
            definitions.append(
                QStringLiteral("PRIMARY KEY (%1)").arg(QuoteIdentifier(table.columns.front().name)));
        if (!table.unique.isEmpty()) {
            QStringList unique;
            for (const QString &column : table.unique)
                unique.append(QuoteIdentifier(column));
            definitions.append(QStringLiteral("UNIQUE (%1)").arg(unique.join(u',')));
        }
        SqliteExecute(db, QStringLiteral("CREATE TABLE IF NOT EXISTS %1 (%2)")
                              .arg(QuoteIdentifier(table.name), definitions.join(QStringLiteral(", "))));
        // A partial unique index: only rows whose column is '' are in it, and they all have the
        // same value, so a second one is refused. Rows with other values are not limited by it.
        if (!table.atMostOneEmpty.isEmpty())
            SqliteExecute(db, QStringLiteral("CREATE UNIQUE INDEX IF NOT EXISTS %1 ON %2 (%3) WHERE %3 = ''")
                                  .arg(QuoteIdentifier(table.name + QStringLiteral("_one_empty")),
                                       QuoteIdentifier(table.name), QuoteIdentifier(table.atMostOneEmpty)));
    }
}

// Runs a statement of a part written once over both engines (StoreSql.h).
std::vector<QStringList> runOnFile(sqlite3 *db, const QString &sql, const std::vector<QByteArray> &parameters)
{
    SqliteStatement statement(db, sql);
    for (int i = 0; i < int(parameters.size()); ++i)
        statement.Bind(i + 1, textOrEmpty(parameters[size_t(i)]));
    std::vector<QStringList> rows;
    // A statement that returns no rows, such as an INSERT, is carried out by the first Step and
    // gives an empty list. NULL is returned as an empty string.
    while (statement.Step()) {
        QStringList row;
        for (int column = 0; column < statement.ColumnCount(); ++column)
            row.append(textOf(statement.Text(column)));
        rows.push_back(std::move(row));
    }
    return rows;
}

// A part's engine over the file, whose tables `tables` describes and `marker` tells are there.
PartEngine filePartEngine(sqlite3 *db, const QString &marker, const std::vector<ListTable> &tables)
{
    // The functions hold their own copies of the marker and the table descriptions, so the engine
    // may outlive the arguments. The handle is only borrowed and must stay open as long as the
    // engine is used.
    return {.quote = QuoteIdentifier,
            .run = [db](const QString &sql,
                        const std::vector<QByteArray> &parameters) { return runOnFile(db, sql, parameters); },
            .hasTables = [db, marker] { return fileHasTable(db, marker); },
            .makeTables = [db, tables] { createDescribedTables(db, tables); }};
}

class FileCatalogueStore : public CatalogueStore {
public:
    // `connection` may be the very object that `owned` holds. Moving the pointer does not move the
    // connection, so the reference still serves to fetch the handle.
    FileCatalogueStore(TADOConnection &connection, std::unique_ptr<TADOConnection> owned)
        : owned_(std::move(owned)), db_(connection.Handle()), books_(db_), fuller_(db_)
    {
        // Until here the parts have only stored the handle, so a null one has not been used. The
        // test must stay ahead of the parts opened below.
        if (!db_)
            throw EDatabaseError(QStringLiteral("Каталог не открыт."));
        accounts_ = OpenFileAccounts(db_);
        federalList_ = OpenFederalListSql(filePartEngine(db_, kListVersionsTable, FederalListTables()));
        stocktaking_ = OpenStocktakingSql(filePartEngine(db_, kStocktakingScansTable, StocktakingTables()));
        lending_ = OpenFileLending(db_);
    }

    BookTable &Books() override { return books_; }
    FullerRecordTable &FullerRecords() override { return fuller_; }
    AccountsStore &Accounts() override { return *accounts_; }
    FederalListStore &FederalList() override { return *federalList_; }
    StocktakingStore &Stocktaking() override { return *stocktaking_; }
    LendingStore &Lending() override { return *lending_; }
    std::unique_ptr<StoreTransaction> Begin() override { return std::make_unique<FileTransaction>(db_); }
    std::unique_ptr<StoreTransaction> BeginSnapshot() override { return std::make_unique<FileSnapshot>(db_); }
    std::unique_ptr<BulkWriter> OpenBulkWriter() override { return OpenFileBulkWriter(*this, db_); }

    // SQLite answers with the single row "ok" for a sound file and with a row for each problem
    // otherwise, so an empty list means that nothing was found.
    QStringList IntegrityFindings() override
    {
        SqliteStatement check(db_, QStringLiteral("PRAGMA integrity_check"));
        QStringList findings;
        while (check.Step()) {
            const QString line = textOf(check.Text(0));
            if (line != QLatin1String("ok"))
                findings.append(line);
        }
        return findings;
    }
    // A file is opened as the program opens it, which has found its table Main; a read-only
    // file refuses its first write with SQLite's own text.
    bool HasCatalogue() override { return true; }
    bool MayAddRecords() override { return true; }
    QString UserName() const override { return {}; }
    QString DatabaseName() const override { return {}; }

private:
    // Declared first and therefore destroyed last: the parts below, which use the handle, are gone
    // before an owned connection closes.
    std::unique_ptr<TADOConnection> owned_;
    sqlite3 *db_;
    FileBooks books_;
    FileFullerRecords fuller_;
    std::unique_ptr<AccountsStore> accounts_;
    std::unique_ptr<FederalListStore> federalList_;
    std::unique_ptr<StocktakingStore> stocktaking_;
    std::unique_ptr<LendingStore> lending_;
};

} // namespace

std::unique_ptr<CatalogueStore> OpenFileCatalogueStore(TADOConnection &connection,
                                                       std::unique_ptr<TADOConnection> owned)
{
    return std::make_unique<FileCatalogueStore>(connection, std::move(owned));
}

// Makes the same tables that the Federal list's engine makes on demand, for a caller that has a
// handle but no store.
void CreateFileListTables(sqlite3 *db)
{
    createDescribedTables(db, FederalListTables());
}

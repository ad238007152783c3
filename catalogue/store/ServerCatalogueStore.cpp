/*
 * Serves a catalogue kept on PostgreSQL by turning the store's calls into SQL sent over one
 * connection. The store, its book and fuller-record tables and its accounts, federal list,
 * stocktaking and lending parts share that connection, so a transaction begun through the store
 * spans the statements they run on it. Names are quoted by the connection and values travel as
 * parameters. The federal list and stocktaking statements carry "?" marks instead, and pass
 * through a PartEngine that numbers the marks and returns rows as text.
 */
#include "ServerCatalogueStore.h"

#include "FederalListSql.h"
#include "StocktakingSql.h"
#include "StoreSql.h"
#include "catalogue/CatalogueSchema.h"
#include "catalogue/CatalogueServer.h"
#include "catalogue/FederalListSchema.h"
#include "catalogue/ServerSchema.h"
#include "catalogue/StocktakingSchema.h"
#include "catalogue/description/FullerRecordSchema.h"
#include "platform/data/postgres/PgConnection.h"
#include "platform/data/postgres/PgRowReader.h"
#include "platform/failure/Exception.h"

#include <optional>

namespace {

// The returned function keeps a reference to the connection, so it must not outlive it.
Quote quoteOn(PgConnection &c)
{
    return [&c](const QString &name) { return c.Identifier(name); };
}

// Reads the books through one SELECT whose columns depend on which details columns the server has.
// The same set of columns must shape both the statement and the reading of its rows.
class ServerBooks : public BookTable {
public:
    explicit ServerBooks(PgConnection &c) : c_(c) {}

    // With `exactly` the key alone is matched; without it, key 120 brings 120 and the keys above
    // it. The whole result is held in memory, which is what ReadEach avoids for a pass over the
    // catalogue.
    std::vector<CatalogueBook> ReadFrom(qint64 key, bool exactly) override
    {
        const DetailsColumns details = ServerDetailsColumns(c_);
        const bool withDetails = AnyDetailsColumn(details);
        // The parameter is only a view, so these bytes need a name that lives until Execute has
        // returned.
        const QByteArray since = QByteArray::number(key);
        const PgResult result = c_.Execute(
            BookSelectSql(quoteOn(c_), details, exactly ? QStringLiteral("= $1") : QStringLiteral(">= $1")),
            {QByteArrayView(since)});
        std::vector<CatalogueBook> books;
        books.reserve(size_t(result.Rows()));
        for (int row = 0; row < result.Rows(); ++row)
            books.push_back(BookOfRow(
                result.Text(row, 0).toLongLong(), [&](int i) { return result.Text(row, i); }, withDetails));
        return books;
    }

    // Takes the rows one at a time, so memory does not grow with the catalogue. Each book lives
    // only for its call of `take`, which may change it or move from it, but must not keep a
    // reference to it.
    void ReadEach(const std::function<void(CatalogueBook &)> &take, bool withFuller) override
    {
        // Without the fuller record the set of columns stays empty, which also spares asking the
        // server which ones it has.
        const DetailsColumns details = withFuller ? ServerDetailsColumns(c_) : DetailsColumns{};
        const bool withDetails = AnyDetailsColumn(details);
        PgRowReader rows(c_, BookSelectSql(quoteOn(c_), details, {}));
        while (const std::optional<PgResult> row = rows.Next()) {
            CatalogueBook book = BookOfRow(
                row->Text(0, 0).toLongLong(), [&](int i) { return row->Text(0, i); }, withDetails);
            take(book);
        }
    }

    qint64 Count() override
    {
        return c_.Execute(QStringLiteral("SELECT count(*) FROM %1").arg(c_.Identifier(kCatalogueTable)))
            .Text(0, 0)
            .toLongLong();
    }

    // Duplicates are kept, one value for each book that has one. The comparison with '' drops
    // nulls as well as empty texts, since a null compared with anything is not true.
    QStringList ColumnValues(int column) override
    {
        const QString name = c_.Identifier(BookColumnName(column));
        const PgResult rows = c_.Execute(
            QStringLiteral("SELECT %1 FROM %2 WHERE %1 <> ''").arg(name, c_.Identifier(kCatalogueTable)));
        QStringList found;
        found.reserve(rows.Rows());
        for (int row = 0; row < rows.Rows(); ++row)
            found.append(rows.Text(row, 0));
        return found;
    }

    // An empty table has a null maximum, which coalesce turns into 0; keys 3 and 7 give 7.
    qint64 LargestKey() override
    {
        return c_
            .Execute(QStringLiteral("SELECT coalesce(max(%1), 0) FROM %2")
                         .arg(c_.Identifier(kKeyColumn), c_.Identifier(kCatalogueTable)))
            .Text(0, 0)
            .toLongLong();
    }

private:
    PgConnection &c_;
};

// Keeps the fuller records in a table that a catalogue may not have yet: reading then finds
// nothing, while writing first sees to the table.
class ServerFullerRecords : public FullerRecordTable {
public:
    explicit ServerFullerRecords(PgConnection &c) : c_(c) {}

    // A missing table, a missing row and a null column are not errors: the fields concerned stay
    // as a new FullerRecord has them.
    FullerRecord Read(qint64 key) override
    {
        FullerRecord record;
        if (!ServerHasDetails(c_))
            return record;
        const QByteArray keyText = QByteArray::number(key);
        const PgResult result =
            c_.Execute(QStringLiteral("SELECT %1 FROM %2 WHERE %3 = $1")
                           .arg(DetailsSelectList(ServerDetailsColumns(c_), quoteOn(c_), {}),
                                c_.Identifier(kDetailsTable), c_.Identifier(kKeyColumn)),
                       {QByteArrayView(keyText)});
        // The select list must follow the order of kFullerColumns, because value i of the row goes
        // into the member of column i.
        if (result.Rows() > 0)
            for (int i = 0; i < int(kFullerColumns.size()); ++i)
                if (const auto value = result.Value(0, i))
                    record.*kFullerColumns[size_t(i)].member = QString::fromUtf8(*value);
        return record;
    }

    // Replaces the stored record as a whole: a field that is empty in `record` overwrites the
    // stored one with null, and a record with nothing in it removes the row.
    void Write(qint64 key, const FullerRecord &record) override
    {
        // This comes before the test for an empty record, so the DELETE too finds a table to work
        // on.
        const DetailsColumns present = requireDetails();
        const QByteArray keyText = QByteArray::number(key);
        const QString details = c_.Identifier(kDetailsTable), keyColumn = c_.Identifier(kKeyColumn);
        if (record.IsEmpty()) {
            c_.Execute(QStringLiteral("DELETE FROM %1 WHERE %2 = $1").arg(details, keyColumn),
                       {QByteArrayView(keyText)});
            return;
        }
        // A table of an older version is written in the columns it has: the typed ones are all
        // there, and the rest come with server-upgrade.
        const std::vector<QByteArray> texts = FullerUtf8(record);
        // The three lists and the parameters grow together, one entry for each column present, so
        // that names, marks and values stay in step.
        QStringList names, values, updates;
        std::vector<std::optional<QByteArrayView>> parameters{QByteArrayView(keyText)};
        for (int i = 0; i < int(kFullerColumns.size()); ++i) {
            if (!present[size_t(i)])
                continue;
            names.append(c_.Identifier(FullerColumnName(i)));
            // The key is $1, so the first column written gets $2: its name is already in the list,
            // and 1 + 1 = 2. Counting the names rather than using `i` leaves no gap when a column
            // is absent: columns 0 and 2 become $2 and $3.
            values.append(QStringLiteral("$%1::text").arg(names.size() + 1));
            updates.append(QStringLiteral("%1 = excluded.%1").arg(names.back()));
            const QByteArray &value = texts[size_t(i)];
            parameters.push_back(value.isEmpty() ? std::nullopt : std::optional<QByteArrayView>(value));
        }
        // One statement: the record's row in Main is locked against deletion while its fuller
        // record is stored (FOR KEY SHARE), so a record deleted meanwhile stores nothing.
        const PgResult stored =
            c_.Execute(QStringLiteral("WITH book AS (SELECT 1 FROM %6 WHERE %2 = $1::integer FOR KEY SHARE) "
                                      "INSERT INTO %1 (%2, %3) SELECT $1::integer, %4 FROM book "
                                      "ON CONFLICT (%2) DO UPDATE SET %5")
                           .arg(details, keyColumn, names.join(u','), values.join(u','), updates.join(u','),
                                c_.Identifier(kCatalogueTable)),
                       parameters);
        // An insert and an update on conflict both count as an affected row, so zero means that
        // the book's row was not found.
        if (stored.AffectedRows() == 0)
            throw EDatabaseError(
                QStringLiteral("Запись %1 удалена другой программой; описание не сохранено.").arg(key));
    }

private:
    // A catalogue made before the fuller record existed gets its table on the first store, and
    // an older table the columns it lacks where the role may; a role that may not create the
    // table gets the server's refusal, with what to do. Returns the columns there are.
    DetailsColumns requireDetails()
    {
        try {
            return ServerDetailsForWriting(c_);
        } catch (const Exception &refused) {
            throw EDatabaseError(
                QStringLiteral("На сервере ещё нет таблицы %1 для дополнительных сведений, и "
                               "создать её не удалось: %2. Сведения не сохранены; попросите "
                               "администратора выполнить tomariy-catalogue server-upgrade для "
                               "этой базы данных.")
                    .arg(kDetailsTable, refused.Message()));
        }
    }

    PgConnection &c_;
};

// The transaction begins with the object, by the statement given, so one class serves both the
// ordinary transaction and the snapshot.
class ServerTransaction : public StoreTransaction {
public:
    ServerTransaction(PgConnection &c, const QString &begin) : transaction_(c, begin) {}
    void Commit() override { transaction_.Commit(); }

private:
    PgTransaction transaction_;
};

// The statement with each "?" made the server's numbered parameter; the statements of the
// parts written once over both engines hold no other question mark, their values all being parameters.
QString numberedParameters(const QString &sql)
{
    // For example, "a = ? AND b > ?" becomes "a = $1 AND b > $2"; the order of the marks must
    // therefore be the order of the parameters.
    QString numbered;
    int parameter = 0;
    for (const QChar c : sql)
        numbered += c == u'?' ? QStringLiteral("$%1").arg(++parameter) : QString(c);
    return numbered;
}

// Runs a statement of a part written once over both engines (StoreSql.h).
std::vector<QStringList> runOnServer(PgConnection &c, const QString &sql,
                                     const std::vector<QByteArray> &parameters)
{
    std::vector<std::optional<QByteArrayView>> values;
    for (const QByteArray &parameter : parameters)
        values.emplace_back(textOrEmpty(parameter));
    const PgResult result = c.Execute(numberedParameters(sql), values);
    // The count of affected rows is not passed on. A statement whose caller must know whether it
    // changed something needs RETURNING, so that an empty result can tell it.
    std::vector<QStringList> rows;
    for (int row = 0; row < result.Rows(); ++row) {
        QStringList texts;
        for (int column = 0; column < result.Columns(); ++column)
            texts.append(result.Text(row, column));
        rows.push_back(std::move(texts));
    }
    return rows;
}

// A part's engine on the server, whose tables `marker` tells are there. The tables are the
// administrator's to make: a librarian may not create tables, and is told so with `missing`.
PartEngine serverPartEngine(PgConnection &c, const QString &marker, const QString &missing)
{
    // The functions hold the connection by reference and the two texts by copy, so the engine may
    // be moved about but must not outlive the connection. Here makeTables creates nothing: it
    // passes when the marker table exists and throws otherwise.
    return {
        .quote = quoteOn(c),
        .run = [&c](const QString &sql,
                    const std::vector<QByteArray> &parameters) { return runOnServer(c, sql, parameters); },
        .hasTables = [&c, marker] { return ServerHasTable(c, marker); },
        .makeTables =
            [&c, marker, missing] {
                if (!ServerHasTable(c, marker))
                    throw EDatabaseError(missing + QStringLiteral(" Попросите администратора выполнить "
                                                                  "tomariy-catalogue server-upgrade для этой "
                                                                  "базы данных."));
            }};
}

class ServerCatalogueStore : public CatalogueStore {
public:
    // `owned` may be empty, and then the caller keeps the connection open. The statements go to
    // `connection` in either case, so an owned connection should be that same one.
    ServerCatalogueStore(PgConnection &connection, std::unique_ptr<PgConnection> owned)
        : owned_(std::move(owned)), c_(connection), books_(c_), fuller_(c_),
          accounts_(OpenServerAccounts(c_)),
          federalList_(OpenFederalListSql(serverPartEngine(
              c_, kListMatchesTable,
              QStringLiteral(
                  "На сервере ещё нет таблиц сверки с Федеральным списком; ничего не сохранено.")))),
          stocktaking_(OpenStocktakingSql(serverPartEngine(
              c_, kStocktakingScansTable,
              QStringLiteral("На сервере ещё нет таблиц проверки фонда; ничего не сохранено.")))),
          lending_(OpenServerLending(c_))
    {
    }

    BookTable &Books() override { return books_; }
    FullerRecordTable &FullerRecords() override { return fuller_; }
    AccountsStore &Accounts() override { return *accounts_; }
    FederalListStore &FederalList() override { return *federalList_; }
    StocktakingStore &Stocktaking() override { return *stocktaking_; }
    LendingStore &Lending() override { return *lending_; }
    std::unique_ptr<StoreTransaction> Begin() override
    {
        return std::make_unique<ServerTransaction>(c_, QStringLiteral("BEGIN"));
    }
    // Repeatable read lets the statements of the transaction see one state of the database,
    // whatever others commit meanwhile, so a long read made of several statements agrees with
    // itself. The server refuses writes to the catalogue's tables inside it.
    std::unique_ptr<StoreTransaction> BeginSnapshot() override
    {
        return std::make_unique<ServerTransaction>(
            c_, QStringLiteral("BEGIN ISOLATION LEVEL REPEATABLE READ READ ONLY"));
    }
    // No check is made here, so the empty list says nothing about the state of the data.
    QStringList IntegrityFindings() override { return {}; }
    std::unique_ptr<BulkWriter> OpenBulkWriter() override { return OpenServerBulkWriter(*this, c_); }
    bool HasCatalogue() override { return ServerHasCatalogue(c_); }

    bool MayAddRecords() override
    {
        // Any column's right will do: a role may be let into the book columns only.
        const QByteArray table = c_.Identifier(kCatalogueTable).toUtf8();
        // Both conditions must hold: a role with the right still gets false inside a snapshot from
        // BeginSnapshot or on a standby server, where transactions are read-only. The name is
        // passed quoted because the function parses it as an identifier and would fold unquoted
        // capitals to lower case. The server writes a true boolean as "t".
        return c_.Execute(QStringLiteral("SELECT has_any_column_privilege($1::text, 'INSERT') AND "
                                         "current_setting('transaction_read_only') = 'off'"),
                          {QByteArrayView(table)})
                   .Text(0, 0) == u"t";
    }

    QString UserName() const override { return c_.UserName(); }
    QString DatabaseName() const override { return c_.DatabaseName(); }

private:
    // Declared first and so destroyed last: the members below hold references to the connection
    // and must be gone before it closes. They are also initialised in this order, after `c_`,
    // which they are built from.
    std::unique_ptr<PgConnection> owned_;
    PgConnection &c_;
    ServerBooks books_;
    ServerFullerRecords fuller_;
    std::unique_ptr<AccountsStore> accounts_;
    std::unique_ptr<FederalListStore> federalList_;
    std::unique_ptr<StocktakingStore> stocktaking_;
    std::unique_ptr<LendingStore> lending_;
};

} // namespace

// When `owned` is left empty, `connection` must outlive the returned store.
std::unique_ptr<CatalogueStore> OpenServerCatalogueStore(PgConnection &connection,
                                                         std::unique_ptr<PgConnection> owned)
{
    return std::make_unique<ServerCatalogueStore>(connection, std::move(owned));
}

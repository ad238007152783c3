// The bulk writer of a catalogue on a PostgreSQL server: one transaction of its store at a time. A record the
// server refuses by one of its rules (a size, a check) must cost only itself, as on a file, but a failed
// statement ends a PostgreSQL transaction; so the records are added in runs under one savepoint each, and a
// refusal rolls back to the run's savepoint and adds the run's earlier records again. A savepoint per record
// would be simpler, but every savepoint costs the server a subtransaction for the rest of the import, which
// slows every other workstation's reading of the table. Nothing here reconnects: a connection lost inside a
// transaction ends the work, and the server has rolled the transaction back.

#include "ServerCatalogueStore.h"
#include "StoreSql.h"
#include "catalogue/CatalogueSchema.h"
#include "catalogue/description/FullerRecordSchema.h"
#include "platform/data/postgres/PgConnection.h"
#include "platform/failure/Exception.h"

#include <optional>
#include <vector>

namespace {

// Records per savepoint: the most that a refusal adds again.
constexpr size_t kRunLength = 1000;

const char *const kInsertWithKey = "tomariy_insert_with_key";
const char *const kInsert = "tomariy_insert";

struct PendingRecord {
    std::optional<qint64> key;
    BookValuesUtf8 values;
    FullerValuesUtf8 fuller;
};

class ServerBulkWriter : public BulkWriter {
public:
    ServerBulkWriter(CatalogueStore &store, PgConnection &connection) : BulkWriter(store), c_(connection)
    {
        prepare(kInsert, false);
        prepare(kInsertWithKey, true);
        begin();
    }

    // The prepared inserts go with the writer, so that another writer may prepare them again
    // on the same connection.
    ~ServerBulkWriter() override
    {
        transaction_.reset();
        if (c_.Lost())
            return; // a lost connection has lost them with it, and is not made again for this
        try {
            c_.ExecuteScript(QStringLiteral("DEALLOCATE %1; DEALLOCATE %2")
                                 .arg(QLatin1String(kInsert), QLatin1String(kInsertWithKey)));
        } catch (const Exception &) {
            // A connection that was lost has lost them with it.
        }
    }

    QString Insert(std::optional<qint64> key, const BookValuesUtf8 &values,
                   const FullerValuesUtf8 &fuller) override
    {
        begin();
        if (run_.size() >= kRunLength) {
            run("RELEASE SAVEPOINT run; SAVEPOINT run");
            run_.clear();
        }
        PendingRecord record{key, values, fuller};
        const QString refusal = insert(record);
        if (refusal.isEmpty()) {
            run_.push_back(std::move(record));
            return {};
        }
        run("ROLLBACK TO SAVEPOINT run");
        for (const PendingRecord &earlier : run_)
            if (const QString again = insert(earlier); !again.isEmpty())
                throw EDatabaseError(again);
        return refusal;
    }

    void Commit() override
    {
        if (!transaction_)
            return;
        run_.clear();
        transaction_->Commit();
        transaction_.reset();
    }

    std::vector<QStringList> Rows(const QStringList &mainColumns, const QStringList &detailsColumns) override
    {
        begin();
        const PgResult result =
            c_.Execute(RowsSelect(mainColumns, detailsColumns, ServerDetailsColumns(c_),
                                  [this](const QString &name) { return c_.Identifier(name); }));
        std::vector<QStringList> rows;
        rows.reserve(size_t(result.Rows()));
        const int width = int(mainColumns.size() + detailsColumns.size());
        for (int r = 0; r < result.Rows(); ++r) {
            QStringList row;
            for (int c = 0; c < width; ++c)
                row.append(result.Text(r, c));
            rows.push_back(row);
        }
        return rows;
    }

private:
    void prepare(const char *name, bool withKey)
    {
        QStringList names, marks;
        if (withKey)
            names.append(c_.Identifier(kKeyColumn));
        for (int c = 0; c < int(kBookColumns.size()); ++c)
            names.append(c_.Identifier(BookColumnName(c)));
        for (int i = 1; i <= names.size(); ++i)
            marks.append(QStringLiteral("$%1").arg(i));
        c_.Prepare(name,
                   QStringLiteral("INSERT INTO %1 (%2) VALUES (%3) RETURNING %4")
                       .arg(c_.Identifier(kCatalogueTable), names.join(u','), marks.join(u','),
                            c_.Identifier(kKeyColumn)),
                   int(names.size()));
    }

    // Adds one record; returns the server's refusal by one of its rules, throws any other failure.
    QString insert(const PendingRecord &record)
    {
        std::vector<std::optional<QByteArrayView>> parameters;
        const QByteArray key = record.key ? QByteArray::number(*record.key) : QByteArray();
        if (record.key)
            parameters.push_back(QByteArrayView(key));
        for (const QByteArray &value : record.values)
            parameters.push_back(value.isEmpty() ? std::nullopt : std::optional<QByteArrayView>(value));
        try {
            const PgResult added = c_.ExecutePrepared(record.key ? kInsertWithKey : kInsert, parameters);
            const QString refusal = AnyFullerValue(record.fuller)
                                        ? insertDetails(added.Text(0, 0).toUtf8(), record.fuller)
                                        : QString();
            if (refusal.isEmpty())
                lastKey_ = added.Text(0, 0).toLongLong();
            return refusal;
        } catch (const EDatabaseError &failure) {
            // SQLSTATE class 23: an integrity constraint of the table refused this record only.
            if (!c_.LastFailureState().startsWith(QLatin1String("23")))
                throw;
            return failure.Message();
        }
    }

    // The fuller record of the record just added, under its key; a catalogue made before the
    // fuller record gets its table in this transaction, where the role may make it.
    QString insertDetails(const QByteArray &key, const FullerValuesUtf8 &fuller)
    {
        if (!detailsColumns_)
            detailsColumns_ = ServerDetailsForWriting(c_);
        QStringList names{c_.Identifier(kKeyColumn)}, marks{QStringLiteral("$1::integer")};
        std::vector<std::optional<QByteArrayView>> parameters{QByteArrayView(key)};
        for (int c = 0; c < int(kFullerColumns.size()); ++c) {
            if (!(*detailsColumns_)[size_t(c)])
                continue;
            names.append(c_.Identifier(FullerColumnName(c)));
            marks.append(QStringLiteral("$%1::text").arg(names.size()));
            const QByteArray &value = fuller[size_t(c)];
            parameters.push_back(value.isEmpty() ? std::nullopt : std::optional<QByteArrayView>(value));
        }
        try {
            c_.Execute(QStringLiteral("INSERT INTO %1 (%2) VALUES (%3)")
                           .arg(c_.Identifier(kDetailsTable), names.join(u','), marks.join(u',')),
                       parameters);
        } catch (const EDatabaseError &failure) {
            // SQLSTATE class 23, as for the record itself: this record only is refused.
            if (!c_.LastFailureState().startsWith(QLatin1String("23")))
                throw;
            return failure.Message();
        }
        return {};
    }

    // The import's one transaction; a lost connection is never made again inside it.
    void begin() override
    {
        if (transaction_)
            return;
        transaction_ = store_.Begin();
        run("SAVEPOINT run");
        run_.clear();
    }

    void run(const char *sql) { c_.ExecuteScript(QString::fromLatin1(sql)); }

    PgConnection &c_;
    std::unique_ptr<StoreTransaction> transaction_; // rolled back with the writer unless committed
    std::optional<DetailsColumns> detailsColumns_;  // the columns of Details the records go into
    std::vector<PendingRecord> run_;                // the records added since the run's savepoint
};

} // namespace

std::unique_ptr<BulkWriter> OpenServerBulkWriter(CatalogueStore &store, PgConnection &connection)
{
    return std::make_unique<ServerBulkWriter>(store, connection);
}

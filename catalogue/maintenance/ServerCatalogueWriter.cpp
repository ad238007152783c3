// The catalogue writer's backend for the table Main on a PostgreSQL server: one transaction at a
// time. A record the server refuses by one of its rules (a size, a check) must cost only itself,
// as on a file, but a failed statement ends a PostgreSQL transaction; so the records are added
// in runs under one savepoint each, and a refusal rolls back to the run's savepoint and adds the
// run's earlier records again. A savepoint per record would be simpler, but every savepoint
// costs the server a subtransaction for the rest of the import, which slows every other
// workstation's reading of the table. Nothing here reconnects: a connection lost inside a
// transaction ends the work, and the server has rolled the transaction back.

#include "CatalogueWriterBackend.h"
#include "Messages.h"
#include "ServerCatalogue.h"
#include "catalogue/CatalogueSchema.h"
#include "catalogue/CatalogueServer.h"
#include "catalogue/description/FullerRecord.h"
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

bool anyValue(const FullerValuesUtf8 &fuller)
{
    for (const QByteArray &value : fuller)
        if (!value.isEmpty())
            return true;
    return false;
}

class ServerCatalogueWriter : public CatalogueWriterBackend {
public:
    explicit ServerCatalogueWriter(const QString &server) : c_(server, ToolSessionLimits())
    {
        if (!ServerHasCatalogue(c_))
            throw Exception(Tr(Msg::ServerHasNoCatalogue).arg(c_.DatabaseName()));
        // Any column's right will do: a role may be let into the book columns only.
        const QByteArray table = c_.Identifier(kCatalogueTable).toUtf8();
        if (c_.Execute(QStringLiteral("SELECT has_any_column_privilege($1::text, 'INSERT') AND "
                                      "current_setting('transaction_read_only') = 'off'"),
                       {QByteArrayView(table)})
                .Text(0, 0) != u"t")
            throw Exception(Tr(Msg::ServerMayNotAdd).arg(c_.UserName(), c_.DatabaseName()));
        prepare(kInsert, false);
        prepare(kInsertWithKey, true);
        begin();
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

    QStringList ColumnValues(int column) override
    {
        begin();
        const QString name = c_.Identifier(BookColumnName(column));
        const PgResult rows = c_.Execute(
            QStringLiteral("SELECT %1 FROM %2 WHERE %1 <> ''").arg(name, c_.Identifier(kCatalogueTable)));
        QStringList found;
        found.reserve(rows.Rows());
        for (int row = 0; row < rows.Rows(); ++row)
            found.append(rows.Text(row, 0));
        return found;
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
            return anyValue(record.fuller) ? insertDetails(added.Text(0, 0).toUtf8(), record.fuller)
                                           : QString();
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
        if (!detailsReady_) {
            if (!ServerHasDetails(c_))
                CreateServerDetails(c_);
            detailsReady_ = true;
        }
        QStringList names{c_.Identifier(kKeyColumn)}, marks{QStringLiteral("$1::integer")};
        for (int c = 0; c < int(kFullerColumns.size()); ++c) {
            names.append(c_.Identifier(FullerColumnName(c)));
            marks.append(QStringLiteral("$%1::text").arg(c + 2));
        }
        std::vector<std::optional<QByteArrayView>> parameters{QByteArrayView(key)};
        for (const QByteArray &value : fuller)
            parameters.push_back(value.isEmpty() ? std::nullopt : std::optional<QByteArrayView>(value));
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
    void begin()
    {
        if (transaction_)
            return;
        transaction_.emplace(c_);
        run("SAVEPOINT run");
        run_.clear();
    }

    void run(const char *sql) { c_.ExecuteScript(QString::fromLatin1(sql)); }

    PgConnection c_;
    std::optional<PgTransaction> transaction_; // rolled back with the writer unless committed
    bool detailsReady_ = false;
    std::vector<PendingRecord> run_; // the records added since the run's savepoint
};

} // namespace

std::unique_ptr<CatalogueWriterBackend> OpenServerCatalogueWriter(const QString &server)
{
    return std::make_unique<ServerCatalogueWriter>(server);
}

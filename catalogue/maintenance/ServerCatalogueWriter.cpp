// The catalogue writer's backend for the table Main on a PostgreSQL server: one transaction at a
// time, each record under a savepoint so that a record the server refuses by one of its rules
// (a size, a check) undoes only itself, as on a file. Nothing here reconnects: a connection lost
// inside a transaction ends the work, and the server has rolled the transaction back.

#include "CatalogueWriterBackend.h"
#include "Messages.h"
#include "catalogue/CatalogueSchema.h"
#include "catalogue/CatalogueServer.h"
#include "platform/data/PgConnection.h"
#include "platform/failure/Exception.h"

#include <libpq-fe.h>
#include <vector>

namespace {

// An import is one long transaction of short statements; a lock another workstation holds on
// a record is waited for at most 10 s.
constexpr PgSessionLimits kWriterLimits{10, 0, 10000};

class ServerCatalogueWriter : public CatalogueWriterBackend {
public:
    explicit ServerCatalogueWriter(const QString &server) : c_(server, kWriterLimits)
    {
        if (!ServerHasCatalogue(c_))
            throw Exception(Tr(Msg::ServerHasNoCatalogue).arg(c_.DatabaseName()));
        const QByteArray table = c_.Identifier(kCatalogueTable).toUtf8();
        if (c_.Execute(QStringLiteral("SELECT has_table_privilege($1::text, 'INSERT') AND "
                                      "current_setting('transaction_read_only') = 'off'"),
                       {QByteArrayView(table)})
                .Text(0, 0) != u"t")
            throw Exception(Tr(Msg::ServerMayNotAdd).arg(c_.UserName(), c_.DatabaseName()));
        begin();
    }

    ~ServerCatalogueWriter() override
    {
        if (open_)
            PQclear(PQexec(c_.Handle(), "ROLLBACK"));
    }

    QString Insert(std::optional<qint64> key, const BookValuesUtf8 &values) override
    {
        begin();
        std::vector<QByteArray> parameters;
        if (key)
            parameters.push_back(QByteArray::number(*key));
        std::vector<const char *> pointers;
        std::vector<int> lengths;
        for (const QByteArray &value : parameters) {
            pointers.push_back(value.constData());
            lengths.push_back(int(value.size()));
        }
        for (const QByteArray &value : values) {
            pointers.push_back(value.isEmpty() ? nullptr : value.constData());
            lengths.push_back(int(value.size()));
        }
        run("SAVEPOINT record");
        const QByteArray sql = insertStatement(key.has_value()).toUtf8();
        pg_result *result = PQexecParams(c_.Handle(), sql.constData(), int(pointers.size()), nullptr,
                                         pointers.data(), lengths.data(), nullptr, 0);
        if (PQresultStatus(result) == PGRES_COMMAND_OK) {
            PQclear(result);
            run("RELEASE SAVEPOINT record");
            return {};
        }
        // SQLSTATE class 23: an integrity constraint of the table refused this record only.
        const char *state = PQresultErrorField(result, PG_DIAG_SQLSTATE);
        const bool refusedByRule = state && qstrncmp(state, "23", 2) == 0;
        const QString text = PgFailureText(result, c_.Handle());
        PQclear(result);
        if (!refusedByRule)
            throw EDatabaseError(text);
        run("ROLLBACK TO SAVEPOINT record");
        return text;
    }

    void Commit() override
    {
        if (!open_)
            return;
        open_ = false;
        run("COMMIT");
    }

    QStringList ColumnValues(int column) override
    {
        begin();
        const QString name = c_.Identifier(BookColumnName(column));
        const QByteArray sql = QStringLiteral("SELECT %1 FROM %2 WHERE %1 <> ''")
                                   .arg(name, c_.Identifier(kCatalogueTable))
                                   .toUtf8();
        pg_result *result = PQexec(c_.Handle(), sql.constData());
        c_.Check(result, {PGRES_TUPLES_OK});
        const PgResult rows(result);
        QStringList found;
        found.reserve(rows.Rows());
        for (int row = 0; row < rows.Rows(); ++row)
            found.append(rows.Text(row, 0));
        return found;
    }

private:
    QString insertStatement(bool withKey) const
    {
        QStringList names, marks;
        if (withKey)
            names.append(c_.Identifier(kKeyColumn));
        for (int c = 0; c < int(kBookColumns.size()); ++c)
            names.append(c_.Identifier(BookColumnName(c)));
        for (int i = 1; i <= names.size(); ++i)
            marks.append(QStringLiteral("$%1").arg(i));
        return QStringLiteral("INSERT INTO %1 (%2) VALUES (%3)")
            .arg(c_.Identifier(kCatalogueTable), names.join(u','), marks.join(u','));
    }

    void begin()
    {
        if (open_)
            return;
        run("BEGIN");
        open_ = true;
    }

    void run(const char *sql)
    {
        pg_result *result = PQexec(c_.Handle(), sql);
        c_.Check(result, {PGRES_COMMAND_OK});
        PQclear(result);
    }

    PgConnection c_;
    bool open_ = false;
};

} // namespace

std::unique_ptr<CatalogueWriterBackend> OpenServerCatalogueWriter(const QString &server)
{
    return std::make_unique<ServerCatalogueWriter>(server);
}

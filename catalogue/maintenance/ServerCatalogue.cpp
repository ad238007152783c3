#include "ServerCatalogue.h"

#include "CatalogueAccess.h"
#include "CatalogueWriter.h"
#include "Messages.h"
#include "ReadOnlyCatalogue.h"
#include "catalogue/CatalogueBinding.h"
#include "catalogue/CatalogueFile.h"
#include "catalogue/CatalogueSchema.h"
#include "catalogue/CatalogueServer.h"
#include "platform/data/TADOTable.h"
#include "platform/data/TDataSource.h"
#include "platform/data/postgres/PgConnection.h"
#include "platform/data/sqlite/SqliteStatement.h"

#include <QFile>
#include <QFileInfo>
#include <QUrl>
#include <libpq-fe.h>

namespace {

PgSessionLimits toolLimits()
{
    // A copy of a large catalogue is one long statement; the tool is not a window to keep alive.
    return PgSessionLimits{10, 0, 10000};
}

QString bookColumns(PgConnection &c)
{
    QStringList names;
    for (int i = 0; i < int(kBookColumns.size()); ++i)
        names.append(c.Identifier(BookColumnName(i)));
    return names.join(u',');
}

// A value in COPY's text form: backslash, tab, line feed and carriage return escaped; \N is NULL.
void appendCopyValue(QByteArray &line, const std::optional<QByteArrayView> &value)
{
    if (!value) {
        line += "\\N";
        return;
    }
    for (char ch : *value) {
        switch (ch) {
        case '\\':
            line += "\\\\";
            break;
        case '\t':
            line += "\\t";
            break;
        case '\n':
            line += "\\n";
            break;
        case '\r':
            line += "\\r";
            break;
        default:
            line += ch;
        }
    }
}

qint64 fileRecordCount(sqlite3 *db)
{
    SqliteStatement count(db,
                          QStringLiteral("SELECT count(*) FROM %1").arg(QuoteIdentifier(kCatalogueTable)));
    count.Step();
    return count.Int(0);
}

void rollBack(PgConnection &c)
{
    try {
        c.ExecuteScript(QStringLiteral("ROLLBACK"));
    } catch (const Exception &) {
        // A connection that broke has rolled back on the server by itself.
    }
}

// A server that refused a row ends the copy at once; its reason waits in the next result.
[[noreturn]] void raiseCopyFailure(PgConnection &c)
{
    if (pg_result *result = PQgetResult(c.Handle()))
        c.Check(result, {});
    c.RaiseConnectionError();
}

void requireCatalogue(PgConnection &c)
{
    if (!ServerHasCatalogue(c))
        throw Exception(Tr(Msg::ServerHasNoCatalogue).arg(c.DatabaseName()));
}

} // namespace

bool IsServerAddress(const QString &catalogue)
{
    return catalogue.startsWith(QLatin1String("postgresql://")) ||
           catalogue.startsWith(QLatin1String("postgres://"));
}

QString ServerAddress(const QString &connectionString)
{
    if (IsServerAddress(connectionString))
        return connectionString;
    if (const QString fault = PgConnection::ConnectionStringFault(connectionString); !fault.isEmpty())
        throw Exception(fault);
    char *message = nullptr;
    PQconninfoOption *options = PQconninfoParse(connectionString.toUtf8().constData(), &message);
    PQfreemem(message);
    if (!options) // ConnectionStringFault has read it already; only memory can fail here
        throw Exception(QStringLiteral("out of memory"));
    QStringList parameters;
    for (const PQconninfoOption *o = options; o->keyword; ++o)
        if (o->val && *o->val)
            parameters.append(QString::fromUtf8(o->keyword) + u'=' +
                              QString::fromUtf8(QUrl::toPercentEncoding(QString::fromUtf8(o->val))));
    PQconninfoFree(options);
    return QStringLiteral("postgresql://?") + parameters.join(u'&');
}

qint64 CopyFileToServer(const QString &path, const QString &server, bool intoEmptyOnly,
                        const Progress &progress)
{
    ReadOnlyCatalogue file(path);
    if (const QString failure = ProgramOpeningFailure(file.Connection()); !failure.isEmpty())
        throw EDatabaseError(failure);
    PgConnection c(server, toolLimits());
    requireCatalogue(c);
    const QString table = c.Identifier(kCatalogueTable);

    const qint64 total = progress ? fileRecordCount(file.Handle()) : 0;
    QStringList names;
    for (int i = 0; i < int(kBookColumns.size()); ++i)
        names.append(QuoteIdentifier(BookColumnName(i)));
    SqliteStatement select(file.Handle(), QStringLiteral("SELECT %1, %2 FROM %3 ORDER BY rowid")
                                              .arg(QuoteIdentifier(kKeyColumn), names.join(u','),
                                                   QuoteIdentifier(kCatalogueTable)));
    c.ExecuteScript(QStringLiteral("BEGIN"));
    qint64 copied = 0;
    try {
        // Emptiness is seen under a lock that every other writer of Main waits for (and a second
        // copy too), inside the copying transaction: two copies started at once into an empty
        // catalogue cannot both find it empty.
        if (intoEmptyOnly) {
            c.ExecuteScript(QStringLiteral("LOCK TABLE %1 IN SHARE ROW EXCLUSIVE MODE").arg(table));
            if (c.Execute(QStringLiteral("SELECT 1 FROM %1 LIMIT 1").arg(table)).Rows() > 0)
                throw Exception(Tr(Msg::ServerNotEmpty).arg(c.DatabaseName()));
        }
        // The server numbers the records: setting its numbering past copied keys would take a
        // right on the key sequence that the librarian's role does not have.
        pg_result *started =
            PQexec(c.Handle(),
                   QStringLiteral("COPY %1 (%2) FROM STDIN").arg(table, bookColumns(c)).toUtf8().constData());
        c.Check(started, {PGRES_COPY_IN});
        PQclear(started);
        QByteArray line;
        while (select.Step()) {
            line.clear();
            for (int col = 1; col <= int(kBookColumns.size()); ++col) {
                if (col > 1)
                    line += '\t';
                appendCopyValue(line, select.Text(col));
            }
            line += '\n';
            if (PQputCopyData(c.Handle(), line.constData(), int(line.size())) != 1)
                raiseCopyFailure(c);
            if (progress && ++copied % 4096 == 0)
                progress(copied, total);
            else if (!progress)
                ++copied;
        }
        if (PQputCopyEnd(c.Handle(), nullptr) != 1)
            raiseCopyFailure(c);
        pg_result *finished = PQgetResult(c.Handle());
        c.Check(finished, {PGRES_COMMAND_OK});
        PQclear(finished);
        while (pg_result *rest = PQgetResult(c.Handle()))
            PQclear(rest);
        c.ExecuteScript(QStringLiteral("COMMIT"));
    } catch (...) {
        if (PQtransactionStatus(c.Handle()) == PQTRANS_ACTIVE)
            PQputCopyEnd(c.Handle(), "copy abandoned");
        while (pg_result *rest = PQgetResult(c.Handle()))
            PQclear(rest);
        rollBack(c);
        throw;
    }
    if (progress)
        progress(copied, total);
    return copied;
}

qint64 CopyServerToFile(const QString &server, const QString &path, const Progress &progress)
{
    if (QFileInfo::exists(path))
        throw Exception(Tr(Msg::FileExists).arg(path));
    CheckServerCatalogue(server);
    PgConnection c(server, toolLimits());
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
        // One row at a time from the server, so a large catalogue is never held whole here.
        const QString key = c.Identifier(kKeyColumn);
        const QString sql = QStringLiteral("SELECT %1, %2 FROM %3 ORDER BY %1")
                                .arg(key, bookColumns(c), c.Identifier(kCatalogueTable));
        if (PQsendQuery(c.Handle(), sql.toUtf8().constData()) != 1 || PQsetSingleRowMode(c.Handle()) != 1)
            c.RaiseConnectionError();
        QString refusal;
        while (pg_result *row = PQgetResult(c.Handle())) {
            const int status = PQresultStatus(row);
            if (status == PGRES_SINGLE_TUPLE && refusal.isEmpty()) {
                const PgResult result(row);
                BookValues values;
                for (int col = 0; col < int(values.size()); ++col)
                    values[size_t(col)] = result.Text(0, col + 1);
                refusal = writer.AddWithKey(result.Text(0, 0).toLongLong(), values);
                if (!refusal.isEmpty())
                    refusal = Tr(Msg::RecordRef).arg(copied + 1) + QStringLiteral(": ") + refusal;
                ++copied;
                if (progress && copied % 4096 == 0)
                    progress(copied, total);
                continue;
            }
            if (status != PGRES_SINGLE_TUPLE && status != PGRES_TUPLES_OK && refusal.isEmpty())
                refusal = PgFailureText(row, c.Handle());
            PQclear(row);
        }
        if (!refusal.isEmpty())
            throw EDatabaseError(refusal);
        writer.Commit();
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

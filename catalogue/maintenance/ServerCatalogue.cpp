#include "ServerCatalogue.h"

#include "CatalogueAccess.h"
#include "CatalogueWriter.h"
#include "Messages.h"
#include "ReadOnlyCatalogue.h"
#include "catalogue/CatalogueBinding.h"
#include "catalogue/CatalogueFile.h"
#include "catalogue/CatalogueSchema.h"
#include "catalogue/CatalogueServer.h"
#include "catalogue/description/FullerRecord.h"
#include "catalogue/description/FullerRecordSchema.h"
#include "platform/data/TADOTable.h"
#include "platform/data/TDataSource.h"
#include "platform/data/postgres/PgConnection.h"
#include "platform/data/postgres/PgCopy.h"
#include "platform/data/postgres/PgRowReader.h"
#include "platform/data/sqlite/SqliteStatement.h"

#include <QFile>
#include <QFileInfo>
#include <QUrl>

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

QString fullerColumns(const std::function<QString(const QString &)> &quote, const QString &prefix = {})
{
    QStringList names;
    for (int i = 0; i < int(kFullerColumns.size()); ++i)
        names.append(prefix + quote(FullerColumnName(i)));
    return names.join(u',');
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
    QStringList parameters;
    for (const auto &[keyword, value] :
         PgConnectionOptions(connectionString).value_or(std::vector<std::pair<QString, QString>>{}))
        parameters.append(keyword + u'=' + QString::fromUtf8(QUrl::toPercentEncoding(value)));
    return QStringLiteral("postgresql://?") + parameters.join(u'&');
}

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
    // The fuller records follow their books where the file has them.
    const bool details = FileHasDetails(file.Handle());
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
        // read back for the fuller records.
        if (intoEmptyOnly || details)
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
        CopyFileDetailsToServer(file.Handle(), c, false, lastKeyBefore);
        transaction.Commit();
    }
    if (progress)
        progress(copied, total);
    return copied;
}

void CopyFileDetailsToServer(sqlite3 *file, PgConnection &c, bool keysKept, qint64 lastKeyBefore)
{
    if (!FileHasDetails(file))
        return;
    const QString fileKey = QuoteIdentifier(kKeyColumn);
    // Each fuller record with the place of its book in the order of entry (0 for the first).
    SqliteStatement select(
        file,
        QStringLiteral("SELECT p.position, p.%1, %2 FROM (SELECT %1, row_number() OVER (ORDER BY rowid) - 1 "
                       "AS position FROM %3) AS p JOIN %4 AS d ON d.%1 = p.%1 ORDER BY p.position")
            .arg(fileKey, fullerColumns(QuoteIdentifier, QStringLiteral("d.")),
                 QuoteIdentifier(kCatalogueTable), QuoteIdentifier(kDetailsTable)));
    if (!ServerHasDetails(c))
        CreateServerDetails(c);
    const QString key = c.Identifier(kKeyColumn);
    // The new keys are read first, whole (a number each): one connection reads one answer at a
    // time, and the copy below is one.
    const QByteArray after = QByteArray::number(lastKeyBefore);
    std::vector<QByteArray> keys;
    if (!keysKept) {
        const PgResult all = c.Execute(QStringLiteral("SELECT %1 FROM %2 WHERE %1 > $1::integer ORDER BY %1")
                                           .arg(key, c.Identifier(kCatalogueTable)),
                                       {QByteArrayView(after)});
        keys.reserve(size_t(all.Rows()));
        for (int r = 0; r < all.Rows(); ++r)
            keys.push_back(all.Text(r, 0).toUtf8());
    }
    PgCopyIn copy(c, QStringLiteral("COPY %1 (%2,%3) FROM STDIN")
                         .arg(c.Identifier(kDetailsTable), key,
                              fullerColumns([&c](const QString &name) { return c.Identifier(name); })));
    QByteArray lines;
    while (select.Step()) {
        const qint64 position = select.Int(0);
        if (keysKept) {
            lines += QByteArray::number(select.Int(1));
        } else {
            if (position >= qint64(keys.size()))
                throw EDatabaseError(QStringLiteral(
                    "На сервере оказалось меньше записей, чем скопировано; ничего не сохранено."));
            lines += keys[size_t(position)];
        }
        for (int col = 2; col < 2 + int(kFullerColumns.size()); ++col) {
            lines += '\t';
            AppendCopyValue(lines, select.Text(col));
        }
        lines += '\n';
        if (lines.size() > (1 << 16)) {
            copy.Put(lines);
            lines.clear();
        }
    }
    copy.Put(lines);
    copy.Finish();
}

qint64 CopyServerToFile(const QString &server, const QString &path, const Progress &progress)
{
    if (QFileInfo::exists(path))
        throw Exception(Tr(Msg::FileExists).arg(path));
    CheckServerCatalogue(server);
    PgConnection c(server, ToolSessionLimits());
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
        const bool details = ServerHasDetails(c);
        QStringList columns{main + u'.' + key};
        for (int i = 0; i < int(kBookColumns.size()); ++i)
            columns.append(main + u'.' + c.Identifier(BookColumnName(i)));
        QString join;
        if (details) {
            columns.append(fullerColumns([&c](const QString &name) { return c.Identifier(name); }, "d."));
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

PgSessionLimits ToolSessionLimits()
{
    return PgSessionLimits{};
}

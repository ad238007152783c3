#include "FullerRecordStore.h"

#include "FullerRecordSchema.h"
#include "catalogue/CatalogueSchema.h"
#include "platform/data/TADOConnection.h"
#include "platform/data/postgres/PgConnection.h"
#include "platform/data/snapshot/TextOrder.h"
#include "platform/data/sqlite/SqliteStatement.h"
#include "platform/failure/Exception.h"

#include <QStringList>
#include <functional>
#include <optional>
#include <vector>

namespace {

QString recordGoneText(qint64 key)
{
    return QStringLiteral("Запись %1 удалена другой программой; описание не сохранено.").arg(key);
}

QStringList quotedColumns(const std::function<QString(const QString &)> &quote)
{
    QStringList names;
    for (int i = 0; i < int(kFullerColumns.size()); ++i)
        names.append(quote(FullerColumnName(i)));
    return names;
}

std::vector<QByteArray> utf8Values(const FullerRecord &record)
{
    std::vector<QByteArray> values;
    for (const FullerColumn &column : kFullerColumns)
        values.push_back((record.*column.member).toUtf8());
    return values;
}

void fillFrom(FullerRecord &record, int column, const std::optional<QByteArrayView> &value)
{
    if (value)
        record.*kFullerColumns[size_t(column)].member = QString::fromUtf8(*value);
}

} // namespace

FullerRecord Tidied(const FullerRecord &record)
{
    FullerRecord tidy;
    for (const FullerColumn &column : kFullerColumns)
        tidy.*column.member = TextOrder::Composed((record.*column.member).trimmed());
    return tidy;
}

FullerRecord FullerRecordStore::Read(qint64 key) const
{
    FullerRecord record;
    if (sqlite3 *db = connection_.Handle()) {
        if (!FileHasDetails(db))
            return record;
        SqliteStatement select(db, QStringLiteral("SELECT %1 FROM %2 WHERE %3 = ?")
                                       .arg(DetailsSelectList(FileDetailsColumns(db), QuoteIdentifier, {}),
                                            QuoteIdentifier(kDetailsTable), QuoteIdentifier(kKeyColumn)));
        select.Bind(1, key);
        if (select.Step())
            for (int i = 0; i < int(kFullerColumns.size()); ++i)
                fillFrom(record, i, select.Text(i));
        return record;
    }
    PgConnection *server = connection_.ServerConnection();
    if (!server)
        throw EDatabaseError(QStringLiteral("Каталог не открыт."));
    if (!ServerHasDetails(*server))
        return record;
    const QByteArray keyText = QByteArray::number(key);
    const PgResult result = server->Execute(
        QStringLiteral("SELECT %1 FROM %2 WHERE %3 = $1")
            .arg(DetailsSelectList(ServerDetailsColumns(*server),
                                   [server](const QString &n) { return server->Identifier(n); }, {}),
                 server->Identifier(kDetailsTable), server->Identifier(kKeyColumn)),
        {QByteArrayView(keyText)});
    if (result.Rows() > 0)
        for (int i = 0; i < int(kFullerColumns.size()); ++i)
            fillFrom(record, i, result.Value(0, i));
    return record;
}

void FullerRecordStore::Write(qint64 key, const FullerRecord &record)
{
    const FullerRecord tidy = Tidied(record);
    if (connection_.Handle())
        writeFile(key, tidy);
    else if (connection_.ServerConnection())
        writeServer(key, tidy);
    else
        throw EDatabaseError(QStringLiteral("Каталог не открыт; описание не сохранено."));
}

void FullerRecordStore::writeFile(qint64 key, const FullerRecord &record)
{
    sqlite3 *db = connection_.Handle();
    SqliteTransaction transaction(db);
    CreateFileDetails(db);
    SqliteStatement exists(db, QStringLiteral("SELECT 1 FROM %1 WHERE %2 = ?")
                                   .arg(QuoteIdentifier(kCatalogueTable), QuoteIdentifier(kKeyColumn)));
    exists.Bind(1, key);
    if (!exists.Step())
        throw EDatabaseError(recordGoneText(key));

    const QString details = QuoteIdentifier(kDetailsTable), keyColumn = QuoteIdentifier(kKeyColumn);
    if (record.IsEmpty()) {
        SqliteStatement remove(db, QStringLiteral("DELETE FROM %1 WHERE %2 = ?").arg(details, keyColumn));
        remove.Bind(1, key);
        remove.Step();
    } else {
        const QStringList names = quotedColumns(QuoteIdentifier);
        QStringList marks, updates;
        for (const QString &name : names) {
            marks.append(QStringLiteral("?"));
            updates.append(QStringLiteral("%1 = excluded.%1").arg(name));
        }
        SqliteStatement upsert(
            db, QStringLiteral("INSERT INTO %1 (%2, %3) VALUES (?, %4) "
                               "ON CONFLICT(%2) DO UPDATE SET %5")
                    .arg(details, keyColumn, names.join(u','), marks.join(u','), updates.join(u',')));
        upsert.Bind(1, key);
        const std::vector<QByteArray> values = utf8Values(record);
        for (int i = 0; i < int(values.size()); ++i)
            upsert.Bind(i + 2, values[size_t(i)].isEmpty()
                                   ? std::nullopt
                                   : std::optional<QByteArrayView>(values[size_t(i)]));
        upsert.Step();
    }
    transaction.Commit();
}

void FullerRecordStore::writeServer(qint64 key, const FullerRecord &record)
{
    PgConnection &c = *connection_.ServerConnection();
    if (!ServerHasDetails(c)) {
        // A catalogue made before the fuller record existed gets its table on the first store;
        // a role that may not create tables gets the server's refusal, with what to do.
        try {
            c.ExecuteScript(QStringLiteral("BEGIN"));
            CreateServerDetails(c);
            c.ExecuteScript(QStringLiteral("COMMIT"));
        } catch (const Exception &refused) {
            try {
                c.ExecuteScript(QStringLiteral("ROLLBACK"));
            } catch (const Exception &) {
                // A lost connection has rolled back by itself.
            }
            throw EDatabaseError(
                QStringLiteral("На сервере ещё нет таблицы %1 для дополнительных сведений, и "
                               "создать её не удалось: %2. Сведения не сохранены; попросите "
                               "администратора выполнить tomariy-catalogue server-upgrade для "
                               "этой базы данных.")
                    .arg(kDetailsTable, refused.Message()));
        }
    }
    const QByteArray keyText = QByteArray::number(key);
    const QString details = c.Identifier(kDetailsTable), keyColumn = c.Identifier(kKeyColumn);
    if (record.IsEmpty()) {
        c.Execute(QStringLiteral("DELETE FROM %1 WHERE %2 = $1").arg(details, keyColumn),
                  {QByteArrayView(keyText)});
        return;
    }
    // A table of an older version is written in the columns it has: the typed ones are all
    // there, and the rest come with server-upgrade.
    const DetailsColumns present = ServerDetailsColumns(c);
    const std::vector<QByteArray> texts = utf8Values(record);
    QStringList names, values, updates;
    std::vector<std::optional<QByteArrayView>> parameters{QByteArrayView(keyText)};
    for (int i = 0; i < int(kFullerColumns.size()); ++i) {
        if (!present[size_t(i)])
            continue;
        names.append(c.Identifier(FullerColumnName(i)));
        values.append(QStringLiteral("$%1::text").arg(names.size() + 1));
        updates.append(QStringLiteral("%1 = excluded.%1").arg(names.back()));
        const QByteArray &value = texts[size_t(i)];
        parameters.push_back(value.isEmpty() ? std::nullopt : std::optional<QByteArrayView>(value));
    }
    // One statement: the record's row in Main is locked against deletion while its fuller record
    // is stored (FOR KEY SHARE), so a record deleted meanwhile stores nothing and leaves no row.
    const PgResult stored =
        c.Execute(QStringLiteral("WITH book AS (SELECT 1 FROM %6 WHERE %2 = $1::integer FOR KEY SHARE) "
                                 "INSERT INTO %1 (%2, %3) SELECT $1::integer, %4 FROM book "
                                 "ON CONFLICT (%2) DO UPDATE SET %5")
                      .arg(details, keyColumn, names.join(u','), values.join(u','), updates.join(u','),
                           c.Identifier(kCatalogueTable)),
                  parameters);
    if (stored.AffectedRows() == 0)
        throw EDatabaseError(recordGoneText(key));
}

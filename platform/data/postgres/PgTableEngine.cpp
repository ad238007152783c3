#include "PgTableEngine.h"

#include "PgChangeFeed.h"
#include "PgConnection.h"
#include "PgSnapshotReader.h"
#include "platform/data/TADOConnection.h"
#include "platform/data/snapshot/RecordStore.h"
#include "platform/failure/Exception.h"

namespace {

// PostgreSQL's type numbers (pg_type.oid) of the types a catalogue column may have.
enum PgType : unsigned {
    Int8 = 20,
    Int2 = 21,
    Int4 = 23,
    Text = 25,
    Float4 = 700,
    Float8 = 701,
    BpChar = 1042,
    VarChar = 1043,
    Numeric = 1700
};

ColumnType columnType(unsigned type, int modifier)
{
    switch (type) {
    case Int2:
    case Int4:
        return {ColumnKind::Integer32, 0};
    case Int8:
        return {ColumnKind::Integer64, 0};
    case Text:
        return {ColumnKind::LongText, 0};
    case BpChar:
    case VarChar:
        // The modifier of a sized text type is its size plus 4; -1 when no size was declared.
        return modifier > 4 ? ColumnType{ColumnKind::SizedText, modifier - 4}
                            : ColumnType{ColumnKind::LongText, 0};
    case Float4:
    case Float8:
    case Numeric:
        return {ColumnKind::Real, 0};
    default:
        return {ColumnKind::Other, 0};
    }
}

QByteArray keyText(std::int64_t rowId)
{
    return QByteArray::number(qint64(rowId));
}

// A store names its record by the key alone; without a primary key or a unique index on it,
// one store could change several records.
const QString kKeyNotUnique = QStringLiteral(
    "Таблица %1 на сервере не открыта: поле %2 в ней не объявлено ключом (нет первичного ключа или "
    "уникального индекса), и сохранение одной записи могло бы изменить несколько. Записи не изменены. "
    "Попросите администратора сервера объявить поле ключом: ALTER TABLE %3 ADD PRIMARY KEY (%4).");

const QString kSeveralRecordsChanged = QStringLiteral(
    "На сервере несколько записей с ключом %1: сохранение отменено, ни одна из них не изменена, "
    "ваша правка осталась в окне. Попросите администратора сервера объявить поле %2 ключом таблицы.");

} // namespace

PgTableEngine::PgTableEngine(const TADOConnection &connection, TableDefinition definition)
    : connection_(connection), definition_(std::move(definition))
{
    if (definition_.keyColumn < 0)
        throw EDatabaseError(QStringLiteral("a table on a server needs a key field"));
}

PgConnection &PgTableEngine::server() const
{
    if (!connection_.ServerConnection())
        throw EDatabaseError(QStringLiteral("the connection to the server is closed"));
    return *connection_.ServerConnection();
}

QString PgTableEngine::column(int index) const
{
    return server().Identifier(definition_.columns[index]);
}
QString PgTableEngine::table() const
{
    return server().Identifier(definition_.table);
}
QString PgTableEngine::key() const
{
    return column(definition_.keyColumn);
}

std::vector<EngineColumn> PgTableEngine::Columns()
{
    const PgResult result = server().Execute(QStringLiteral("SELECT * FROM %1 LIMIT 0").arg(table()));
    std::vector<EngineColumn> columns;
    for (int c = 0; c < result.Columns(); ++c)
        columns.push_back(
            {result.ColumnName(c), columnType(result.ColumnTypeOid(c), result.ColumnTypeModifier(c))});
    requireUniqueKey();
    return columns;
}

// A primary key or a unique index on the key column alone, whole (no predicate) and in force.
void PgTableEngine::requireUniqueKey()
{
    const QByteArray name = table().toUtf8();
    const QByteArray keyName = definition_.columns[definition_.keyColumn].toUtf8();
    const PgResult unique = server().Execute(
        QStringLiteral(
            "SELECT EXISTS (SELECT 1 FROM pg_index i JOIN pg_attribute a ON a.attrelid = i.indrelid "
            "AND a.attnum = i.indkey[0] WHERE i.indrelid = $1::text::regclass AND i.indisunique "
            "AND i.indisvalid AND i.indnkeyatts = 1 AND i.indpred IS NULL AND a.attname = $2)"),
        {QByteArrayView(name), QByteArrayView(keyName)});
    if (unique.Text(0, 0) != u"t")
        throw EDatabaseError(
            kKeyNotUnique.arg(definition_.table, definition_.columns[definition_.keyColumn], table(), key()));
}

// A role without the right to change every part of a record, or a server that takes no writes
// (a standby), opens the table read-only. The rights may be granted column by column: a key the
// server numbers needs none, the other columns need both inserting and updating.
bool PgTableEngine::mayChange()
{
    const QByteArray name = table().toUtf8();
    RecordValueViews parameters{QByteArrayView(name)};
    std::vector<QByteArray> names;
    for (int c = 0; c < definition_.columns.size(); ++c)
        if (c != definition_.keyColumn)
            names.push_back(definition_.columns[c].toUtf8());
    QStringList columnChecks;
    for (const QByteArray &column : names) {
        parameters.push_back(QByteArrayView(column));
        columnChecks.append(QStringLiteral("has_column_privilege($1::text, $%1::text, 'INSERT') AND "
                                           "has_column_privilege($1::text, $%1::text, 'UPDATE')")
                                .arg(parameters.size()));
    }
    columnChecks.append(QStringLiteral("has_table_privilege($1::text, 'DELETE')"));
    columnChecks.append(QStringLiteral("current_setting('transaction_read_only') = 'off'"));
    const PgResult result = server().Execute(
        QStringLiteral("SELECT %1").arg(columnChecks.join(QStringLiteral(" AND "))), parameters);
    return result.Text(0, 0) == u"t";
}

void PgTableEngine::ReadSnapshot(RecordStore &store, int maxRecords)
{
    PgSnapshotReader(server(), definition_.table, definition_.columns, definition_.keyColumn)
        .Read(store, maxRecords);
    readOnly_ = !mayChange();
}

// Runs one store, putting our words on the refusals whose server text does not tell the
// librarian what became of the record: a lock held too long, a server that went away.
template <class Store>
auto PgTableEngine::storing(bool deleting, Store store)
{
    try {
        return store();
    } catch (const EDatabaseError &failure) {
        const PgConnection *c = connection_.ServerConnection();
        const QString state = c ? c->LastFailureState() : QString();
        const ServerStoreWords &words = connection_.ServerWords;
        QString ours;
        if (state == u"55P03")
            ours = deleting ? words.deleteLockTimeout : words.lockTimeout;
        else if (!c || c->Lost() || state.startsWith(u"08") || state.startsWith(u"57P"))
            ours = deleting ? words.deleteServerGone : words.storeServerGone;
        if (ours.isEmpty())
            throw;
        throw EDatabaseError(ours.arg(failure.Message()));
    }
}

// The statement runs in a transaction of its own that is committed only when it touched the
// one record: none is the conflict, more than one (a key that is not unique) is undone.
void PgTableEngine::changeOneRecord(bool deleting, std::int64_t rowId, const QString &sql,
                                    const RecordValueViews &parameters)
{
    PgConnection &connection = server();
    const int changed = storing(deleting, [&] {
        PgTransaction transaction(connection);
        const int rows = connection.Execute(sql, parameters).AffectedRows();
        if (rows == 1)
            transaction.Commit();
        return rows;
    });
    const ServerStoreWords &words = connection_.ServerWords;
    if (changed == 0)
        throw EDatabaseError(deleting ? words.deleteConflict : words.storeConflict);
    if (changed > 1)
        throw EDatabaseError(
            kSeveralRecordsChanged.arg(rowId).arg(definition_.columns[definition_.keyColumn]));
}

void PgTableEngine::Update(std::int64_t rowId, const std::vector<int> &columns,
                           const RecordValueViews &newValues, const RecordValueViews &oldValues)
{
    if (columns.empty())
        return;
    QStringList assignments, checks;
    RecordValueViews parameters = newValues;
    const QByteArray id = keyText(rowId);
    parameters.push_back(QByteArrayView(id));
    for (size_t i = 0; i < columns.size(); ++i) {
        assignments.append(QStringLiteral("%1=$%2").arg(column(columns[i])).arg(i + 1));
        checks.append(QStringLiteral("%1 IS NOT DISTINCT FROM $%2")
                          .arg(column(columns[i]))
                          .arg(columns.size() + 2 + i));
        parameters.push_back(oldValues[i]);
    }
    changeOneRecord(false, rowId,
                    QStringLiteral("UPDATE %1 SET %2 WHERE %3=$%4 AND %5")
                        .arg(table(), assignments.join(u','), key())
                        .arg(columns.size() + 1)
                        .arg(checks.join(QStringLiteral(" AND "))),
                    parameters);
}

StoredRecord PgTableEngine::Insert(const std::vector<int> &columns, const RecordValueViews &values)
{
    QStringList names, marks, all;
    for (size_t i = 0; i < columns.size(); ++i) {
        names.append(column(columns[i]));
        marks.append(QStringLiteral("$%1").arg(i + 1));
    }
    for (int c = 0; c < definition_.columns.size(); ++c)
        all.append(column(c) + QStringLiteral("::text"));
    const QString sql =
        names.isEmpty()
            ? QStringLiteral("INSERT INTO %1 DEFAULT VALUES RETURNING %2").arg(table(), all.join(u','))
            : QStringLiteral("INSERT INTO %1 (%2) VALUES (%3) RETURNING %4")
                  .arg(table(), names.join(u','), marks.join(u','), all.join(u','));
    const PgResult result = storing(false, [&] { return server().Execute(sql, values); });

    StoredRecord stored;
    for (int c = 0; c < result.Columns(); ++c) {
        const auto v = result.Value(0, c);
        stored.values.push_back(v ? std::optional<QByteArray>(v->toByteArray()) : std::nullopt);
    }
    stored.rowId = result.Text(0, definition_.keyColumn).toLongLong();
    return stored;
}

void PgTableEngine::Delete(std::int64_t rowId, const RecordValueViews &values)
{
    QStringList checks;
    const QByteArray id = keyText(rowId);
    RecordValueViews parameters{QByteArrayView(id)};
    for (int c = 0; c < definition_.columns.size(); ++c) {
        checks.append(QStringLiteral("%1 IS NOT DISTINCT FROM $%2").arg(column(c)).arg(c + 2));
        parameters.push_back(values[size_t(c)]);
    }
    changeOneRecord(true, rowId,
                    QStringLiteral("DELETE FROM %1 WHERE %2=$1 AND %3")
                        .arg(table(), key(), checks.join(QStringLiteral(" AND "))),
                    parameters);
}

std::unique_ptr<ChangeFeed> PgTableEngine::OpenChangeFeed(const ChangeCounter &counter)
{
    auto feed = std::make_unique<PgChangeFeed>(server(), definition_, counter);
    try {
        if (feed->Mark(server()))
            return feed;
    } catch (const Exception &) {
        // A catalogue whose counter cannot be read works as before, without live changes.
    }
    return nullptr;
}

#include "FullerRecordSchema.h"

#include "FullerRecord.h"
#include "catalogue/CatalogueSchema.h"
#include "catalogue/ServerSchema.h"
#include "platform/data/postgres/PgConnection.h"
#include "platform/data/sqlite/SqliteConnection.h"
#include "platform/data/sqlite/SqliteStatement.h"
#include "platform/failure/Exception.h"

#include <QStringList>

namespace {

QString fileColumnDefinition(int column)
{
    const QString name = QuoteIdentifier(FullerColumnName(column));
    return QStringLiteral("%1 VARCHAR(%2) CHECK(length(%1) <= %2)")
        .arg(name)
        .arg(kFullerColumns[size_t(column)].size);
}

// Marks the columns of `names` (Details' columns as the database lists them) present.
DetailsColumns presentAmong(const QStringList &names)
{
    DetailsColumns present{};
    for (int c = 0; c < int(kFullerColumns.size()); ++c)
        present[size_t(c)] = names.contains(FullerColumnName(c));
    return present;
}

} // namespace

DetailsColumns FileDetailsColumns(sqlite3 *db)
{
    SqliteStatement columns(db, QStringLiteral("SELECT name FROM pragma_table_info(?)"));
    const QByteArray table = kDetailsTable.toUtf8();
    columns.Bind(1, QByteArrayView(table));
    QStringList names;
    while (columns.Step())
        if (const std::optional<QByteArrayView> name = columns.Text(0))
            names.append(QString::fromUtf8(*name));
    return presentAmong(names);
}

DetailsColumns ServerDetailsColumns(PgConnection &c)
{
    const QByteArray table = c.Identifier(kDetailsTable).toUtf8();
    const PgResult result = c.Execute(QStringLiteral("SELECT attname FROM pg_attribute WHERE attrelid = "
                                                     "to_regclass($1) AND attnum > 0 AND NOT attisdropped"),
                                      {QByteArrayView(table)});
    QStringList names;
    for (int row = 0; row < result.Rows(); ++row)
        names.append(result.Text(row, 0));
    return presentAmong(names);
}

bool AllDetailsColumns(const DetailsColumns &present)
{
    for (bool column : present)
        if (!column)
            return false;
    return true;
}

QString DetailsSelectList(const DetailsColumns &present, const std::function<QString(const QString &)> &quote,
                          const QString &prefix)
{
    QStringList columns;
    for (int c = 0; c < int(kFullerColumns.size()); ++c)
        columns.append(present[size_t(c)] ? prefix + quote(FullerColumnName(c)) : QStringLiteral("NULL"));
    return columns.join(u',');
}

QString FileDetailsDdl()
{
    const QString key = QuoteIdentifier(kKeyColumn), main = QuoteIdentifier(kCatalogueTable),
                  details = QuoteIdentifier(kDetailsTable);
    // The reference states what the key means; SQLite enforces it only where foreign keys are
    // switched on, which the program does not do, so the trigger is what removes the row.
    QStringList columns{
        QStringLiteral("%1 INTEGER PRIMARY KEY REFERENCES %2(%1) ON DELETE CASCADE").arg(key, main)};
    for (int c = 0; c < int(kFullerColumns.size()); ++c)
        columns.append(fileColumnDefinition(c));
    return QStringLiteral("CREATE TABLE IF NOT EXISTS %1 (\n  %2\n);\n"
                          "CREATE TRIGGER IF NOT EXISTS %3 AFTER DELETE ON %4 "
                          "BEGIN DELETE FROM %1 WHERE %5 = old.%5; END;")
        .arg(details, columns.join(QStringLiteral(",\n  ")),
             QuoteIdentifier(kDetailsTable + QStringLiteral("_delete")), main, key);
}

bool FileHasDetails(sqlite3 *db)
{
    SqliteStatement find(db, QStringLiteral("SELECT 1 FROM sqlite_master WHERE type = 'table' AND name = ?"));
    const QByteArray name = kDetailsTable.toUtf8();
    find.Bind(1, QByteArrayView(name));
    return find.Step();
}

void CreateFileDetails(sqlite3 *db)
{
    SqliteExecute(db, FileDetailsDdl());
    const DetailsColumns present = FileDetailsColumns(db);
    for (int c = 0; c < int(kFullerColumns.size()); ++c)
        if (!present[size_t(c)])
            SqliteExecute(db, QStringLiteral("ALTER TABLE %1 ADD COLUMN %2")
                                  .arg(QuoteIdentifier(kDetailsTable), fileColumnDefinition(c)));
}

bool ServerHasDetails(PgConnection &c)
{
    return ServerHasTable(c, kDetailsTable);
}

DetailsColumns ServerDetailsForWriting(PgConnection &c)
{
    DetailsColumns present = ServerDetailsColumns(c);
    if (AllDetailsColumns(present))
        return present;
    if (!ServerHasDetails(c)) {
        CreateServerDetails(c);
        return ServerDetailsColumns(c);
    }
    c.ExecuteScript(QStringLiteral("SAVEPOINT details_columns"));
    try {
        CreateServerDetails(c);
        c.ExecuteScript(QStringLiteral("RELEASE SAVEPOINT details_columns"));
        present = ServerDetailsColumns(c);
    } catch (const EDatabaseError &) {
        // Not the table's owner: the whole values and the source wait for server-upgrade.
        c.ExecuteScript(
            QStringLiteral("ROLLBACK TO SAVEPOINT details_columns; RELEASE SAVEPOINT details_columns"));
    }
    return present;
}

void CreateServerDetails(PgConnection &c)
{
    ApplyServerTable(c, kDetailsTable);
}

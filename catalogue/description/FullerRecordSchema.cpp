#include "FullerRecordSchema.h"

#include "FullerRecord.h"
#include "catalogue/CatalogueSchema.h"
#include "catalogue/ServerSchema.h"
#include "platform/data/postgres/PgConnection.h"
#include "platform/data/sqlite/SqliteConnection.h"
#include "platform/data/sqlite/SqliteStatement.h"
#include "platform/failure/Exception.h"

#include <QStringList>

QString FileDetailsDdl()
{
    const QString key = QuoteIdentifier(kKeyColumn), main = QuoteIdentifier(kCatalogueTable),
                  details = QuoteIdentifier(kDetailsTable);
    // The reference states what the key means; SQLite enforces it only where foreign keys are
    // switched on, which the program does not do, so the trigger is what removes the row.
    QStringList columns{
        QStringLiteral("%1 INTEGER PRIMARY KEY REFERENCES %2(%1) ON DELETE CASCADE").arg(key, main)};
    for (const FullerColumn &c : kFullerColumns) {
        const QString name = QuoteIdentifier(QString::fromUtf16(c.name));
        columns.append(QStringLiteral("%1 VARCHAR(%2) CHECK(length(%1) <= %2)").arg(name).arg(c.size));
    }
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
}

bool ServerHasDetails(PgConnection &c)
{
    return ServerHasTable(c, kDetailsTable);
}

void CreateServerDetails(PgConnection &c)
{
    ApplyServerTable(c, kDetailsTable);
}

#include "CatalogueSchema.h"

#include <QStringList>

QString CatalogueTableDdl()
{
    QStringList columns{QStringLiteral("\"%1\" INTEGER PRIMARY KEY AUTOINCREMENT").arg(kKeyColumn)};
    for (const BookColumn &c : kBookColumns) {
        const QString name = QString::fromUtf16(c.name);
        columns.append(
            QStringLiteral("\"%1\" VARCHAR(%2) CHECK(length(\"%1\") <= %2)").arg(name).arg(c.size));
    }
    return QStringLiteral("CREATE TABLE \"%1\" (\n  %2\n)")
        .arg(kCatalogueTable, columns.join(QStringLiteral(",\n  ")));
}

#include "StoreSql.h"

#include "BulkWriter.h"
#include "catalogue/CatalogueSchema.h"

QStringList FullerColumnNames(const Quote &quote, const QString &prefix)
{
    QStringList names;
    for (int i = 0; i < int(kFullerColumns.size()); ++i)
        names.append(prefix + quote(FullerColumnName(i)));
    return names;
}

QString BookSelectSql(const Quote &quote, bool withDetails, const QString &keyCondition)
{
    const QString main = quote(kCatalogueTable), key = quote(kKeyColumn);
    QStringList columns{QStringLiteral("m.%1").arg(key)};
    for (int i = 0; i < int(kBookColumns.size()); ++i)
        columns.append(QStringLiteral("m.%1").arg(quote(BookColumnName(i))));
    QString from = QStringLiteral("%1 m").arg(main);
    if (withDetails) {
        columns.append(FullerColumnNames(quote, QStringLiteral("d.")));
        from += QStringLiteral(" LEFT JOIN %1 d ON d.%2 = m.%2").arg(quote(kDetailsTable), key);
    }
    const QString where =
        keyCondition.isEmpty() ? QString() : QStringLiteral(" WHERE m.%1 %2").arg(key, keyCondition);
    return QStringLiteral("SELECT %1 FROM %2%3 ORDER BY m.%4").arg(columns.join(u','), from, where, key);
}

std::vector<QByteArray> FullerUtf8(const FullerRecord &record)
{
    std::vector<QByteArray> values;
    for (const FullerColumn &column : kFullerColumns)
        values.push_back((record.*column.member).toUtf8());
    return values;
}

bool AnyFullerValue(const FullerValuesUtf8 &fuller)
{
    for (const QByteArray &value : fuller)
        if (!value.isEmpty())
            return true;
    return false;
}

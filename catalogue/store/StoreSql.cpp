#include "StoreSql.h"

#include "BulkWriter.h"
#include "catalogue/CatalogueSchema.h"

#include <algorithm>

QStringList FullerColumnNames(const Quote &quote, const QString &prefix)
{
    QStringList names;
    for (int i = 0; i < int(kFullerColumns.size()); ++i)
        names.append(prefix + quote(FullerColumnName(i)));
    return names;
}

bool AnyDetailsColumn(const DetailsColumns &details)
{
    return std::find(details.begin(), details.end(), true) != details.end();
}

QString BookSelectSql(const Quote &quote, const DetailsColumns &details, const QString &keyCondition)
{
    const QString main = quote(kCatalogueTable), key = quote(kKeyColumn);
    QStringList columns{QStringLiteral("m.%1").arg(key)};
    for (int i = 0; i < int(kBookColumns.size()); ++i)
        columns.append(QStringLiteral("m.%1").arg(quote(BookColumnName(i))));
    QString from = QStringLiteral("%1 m").arg(main);
    if (AnyDetailsColumn(details)) {
        columns.append(DetailsSelectList(details, quote, QStringLiteral("d.")));
        from += QStringLiteral(" LEFT JOIN %1 d ON d.%2 = m.%2").arg(quote(kDetailsTable), key);
    }
    const QString where =
        keyCondition.isEmpty() ? QString() : QStringLiteral(" WHERE m.%1 %2").arg(key, keyCondition);
    return QStringLiteral("SELECT %1 FROM %2%3 ORDER BY m.%4").arg(columns.join(u','), from, where, key);
}

QString RowsSelect(const QStringList &mainColumns, const QStringList &detailsColumns,
                   const DetailsColumns &present, const Quote &quote)
{
    QStringList columns;
    for (const QString &name : mainColumns)
        columns.append(QStringLiteral("m.") + quote(name));
    bool joined = false;
    for (const QString &name : detailsColumns) {
        bool there = false;
        for (int c = 0; c < int(kFullerColumns.size()); ++c)
            there = there || (present[size_t(c)] && FullerColumnName(c) == name);
        columns.append(there ? QStringLiteral("d.") + quote(name) : QStringLiteral("NULL"));
        joined = joined || there;
    }
    QString from = quote(kCatalogueTable) + QStringLiteral(" m");
    if (joined)
        from += QStringLiteral(" LEFT JOIN %1 d ON d.%2 = m.%2").arg(quote(kDetailsTable), quote(kKeyColumn));
    return QStringLiteral("SELECT %1 FROM %2").arg(columns.join(u','), from);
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

/*
 * Turns one column description into its SQLite definition, with the rules for empty values and
 * days written as constraints.
 */
#include "DescribedTable.h"

QString FileColumnDefinition(const ListColumn &column)
{
    // A name of our own, which holds no quote.
    const QString name = u'"' + column.name + u'"';
    switch (column.type) {
    case ListColumnType::Row:
        return name + QStringLiteral(" INTEGER PRIMARY KEY");
    case ListColumnType::Integer:
        return name + QStringLiteral(" INTEGER NOT NULL");
    case ListColumnType::OptionalInteger:
        return name + QStringLiteral(" INTEGER");
    case ListColumnType::Text:
        return name + QStringLiteral(" TEXT NOT NULL");
    case ListColumnType::Date:
        // IS is needed because date() gives NULL for unreadable text, and a CHECK that yields NULL
        // passes; 2023-02-30 reads back as 2023-03-02 and is refused.
        return name + QStringLiteral(" TEXT NOT NULL CHECK (date(%1) IS %1)").arg(name);
    case ListColumnType::OptionalDate:
        return name + QStringLiteral(" TEXT CHECK (%1 IS NULL OR date(%1) IS %1)").arg(name);
    }
    return name;
}

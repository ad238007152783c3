#pragma once
// The tables that keep a stocktaking, described once for both engines as the Federal list's are
// (FederalListSchema.h): the stocktakings with their scope, and every scan as it was taken. A
// stocktaking in progress has an empty `Finished`; the database lets at most one row have it.

#include "FederalListSchema.h"

inline const QString kStocktakingsTable = QStringLiteral("Stocktakings");
inline const QString kStocktakingScansTable = QStringLiteral("StocktakingScans");

inline std::vector<ListTable> StocktakingTables()
{
    using T = ListColumnType;
    return {
        {.name = kStocktakingsTable,
         .columns = {{QStringLiteral("Id"), T::Integer},
                     {QStringLiteral("Started"), T::Text},   // ISO 8601 date
                     {QStringLiteral("Kind"), T::Integer},   // 0 the whole fund, 1 one fund, 2 one place
                     {QStringLiteral("Fund"), T::Integer},   // 0 основной, 1 учебный
                     {QStringLiteral("Place"), T::Text},     // for one place
                     {QStringLiteral("Finished"), T::Text}}, // ISO 8601 date; empty while in progress
         .replaced = true,
         .atMostOneEmpty = QStringLiteral("Finished")},
        {.name = kStocktakingScansTable,
         .columns = {{QStringLiteral("Row"), T::Row},
                     {QStringLiteral("Stocktaking"), T::Integer},
                     {QStringLiteral("Text"), T::Text}, // as the scanner typed it
                     {QStringLiteral("Time"), T::Text}, // ISO 8601, UTC
                     {QStringLiteral("Workstation"), T::Text},
                     {QStringLiteral("Place"), T::Text}}},
    };
}

#pragma once
// The tables that keep the check against the Federal list, described once for both engines
// (DescribedTable.h).

#include "DescribedTable.h"

inline const QString kListVersionsTable = QStringLiteral("FederalListVersions");
inline const QString kListEntriesTable = QStringLiteral("FederalListEntries");
inline const QString kListDecisionsTable = QStringLiteral("FederalListDecisions");
inline const QString kListJournalTable = QStringLiteral("FederalListJournal");
inline const QString kListMatchesTable = QStringLiteral("FederalListMatches");

inline std::vector<ListTable> FederalListTables()
{
    using T = ListColumnType;
    return {
        {kListVersionsTable,
         {{QStringLiteral("Version"), T::Integer},
          {QStringLiteral("Loaded"), T::Text}, // ISO 8601, UTC
          {QStringLiteral("Entries"), T::Integer},
          {QStringLiteral("Highest"), T::Integer},
          {QStringLiteral("Sha256"), T::Text}}},
        {kListEntriesTable,
         {{QStringLiteral("Row"), T::Row},
          {QStringLiteral("Version"), T::Integer},
          {QStringLiteral("Number"), T::Integer},
          {QStringLiteral("Text"), T::Text},
          {QStringLiteral("DecisionDate"), T::Text}},
         {QStringLiteral("Version"), QStringLiteral("Number")}},
        {kListDecisionsTable,
         {{QStringLiteral("Row"), T::Row},
          {QStringLiteral("Entry"), T::Integer},
          {QStringLiteral("Checksum"), T::Text},
          {QStringLiteral("Key"), T::Integer},
          {QStringLiteral("Verdict"), T::Text}, // "совпадает", "не совпадает"
          {QStringLiteral("Decided"), T::Text}},
         {QStringLiteral("Entry"), QStringLiteral("Checksum"), QStringLiteral("Key")},
         true},
        {kListJournalTable,
         {{QStringLiteral("Number"), T::Integer},
          {QStringLiteral("Checked"), T::Text},
          {QStringLiteral("Version"), T::Integer},
          {QStringLiteral("Records"), T::Integer},
          {QStringLiteral("ListEntries"), T::Integer},
          {QStringLiteral("Candidates"), T::Integer}}},
        // Each confirmed match as it stood on the day of its check, which later edits of the
        // record or reloads of the list leave as it was.
        {kListMatchesTable,
         {{QStringLiteral("Row"), T::Row},
          {QStringLiteral("Journal"), T::Integer},
          {QStringLiteral("Entry"), T::Integer},
          {QStringLiteral("EntryText"), T::Text},
          {QStringLiteral("Key"), T::Integer},
          {QStringLiteral("Author"), T::Text},
          {QStringLiteral("Title"), T::Text},
          {QStringLiteral("Inventories"), T::Text}}}, // separated by spaces
    };
}

#pragma once
// The tables of lending, Readers and Loans, described once for both engines (DescribedTable.h):
// the file store makes them from this (FileLendingDdl), the server's schema too. Each table's
// first column is its primary key, a number the engine gives each new row.
//
// What the database itself keeps true, in either engine: a card is one reader's (compared by
// CardKey, the card as a scan reads it, letter case ignored), a copy is out on one open loan at
// most, a loan names an existing copy and an existing reader, and a reader whom a loan names is
// never deleted.

#include "DescribedTable.h"

inline const QString kReadersTable = QStringLiteral("Readers");
inline const QString kLoansTable = QStringLiteral("Loans");

inline std::vector<ListTable> LendingTables()
{
    using T = ListColumnType;
    return {
        {kReadersTable,
         {{QStringLiteral("Id"), T::Row},
          {QStringLiteral("Card"), T::Text},
          {QStringLiteral("CardKey"), T::Text}, // the card as compared: unique
          {QStringLiteral("Surname"), T::Text},
          {QStringLiteral("Name"), T::Text},
          {QStringLiteral("Patronymic"), T::Text},
          {QStringLiteral("Class"), T::Text},
          {QStringLiteral("Category"), T::Integer}, // the place in kReaderCategories
          {QStringLiteral("BirthYear"), T::OptionalInteger},
          {QStringLiteral("Note"), T::Text},
          {QStringLiteral("Left"), T::OptionalDate}}},
        {kLoansTable,
         {{QStringLiteral("Id"), T::Row},
          {QStringLiteral("Copy"), T::Integer},   // Copies.Inventory
          {QStringLiteral("Reader"), T::Integer}, // Readers.Id
          {QStringLiteral("Issued"), T::Date},
          {QStringLiteral("Due"), T::Date},
          {QStringLiteral("Returned"), T::OptionalDate},
          {QStringLiteral("Note"), T::Text},
          {QStringLiteral("Override"), T::Text}}},
    };
}

// The texts with which either database refuses what would break the lending tables.
QString ReaderNamedByLoansText();
QString LoanCopyUnknownText();
QString LoanReaderUnknownText();
QString LoanKeptText();

// The lending tables of a catalogue file, each made only where it is missing, with the triggers
// that keep a loan's copy and reader and a reader whom loans name. Needs the accounts' tables.
QString FileLendingDdl();

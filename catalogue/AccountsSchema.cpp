/*
 * Composes one SQLite script of five tables, an index and two triggers, and returns it as text
 * without running it. The tables come before the triggers that name them, and Main has to exist
 * already, since one trigger is set on it. The rules sit in the schema, so the database itself
 * refuses a row that breaks them.
 */
#include "AccountsSchema.h"

#include "CatalogueSchema.h"

namespace {

// A name of our own, which holds no quote, as an SQL identifier.
QString q(const QString &name)
{
    return u'"' + name + u'"';
}

QString totalsDdl()
{
    // Shared by batches and acts, so both keep their totals in the same four columns. The counts
    // may not fall below zero; the sums carry no such check.
    return QStringLiteral("\"CopiesOnBalance\" INTEGER NOT NULL CHECK (\"CopiesOnBalance\" >= 0), "
                          "\"CopiesOffBalance\" INTEGER NOT NULL CHECK (\"CopiesOffBalance\" >= 0), "
                          "\"SumOnBalance\" INTEGER NOT NULL, \"SumOffBalance\" INTEGER NOT NULL");
}

} // namespace

// The tables, each with the checks the server's have. A date is ISO text that SQLite's date()
// reads back unchanged. An act's mark on a copy is set once and never changed.
QString FileAccountsDdl()
{
    // The first trigger lets an empty act mark be set, and 7 be written over 7, but stops 7
    // becoming 8 or NULL. The second counts a copy without an act as held. Their messages stand in
    // single quotes, so neither text may hold an apostrophe.
    const QString copies = q(kCopiesTable), main = q(kCatalogueTable), key = q(kKeyColumn);
    // date() turns 2021-02-30 into 2021-03-02 and malformed text into NULL. IS makes both
    // comparisons false, where = would give NULL, which a CHECK lets through. The year comes from
    // the date's first four characters, 2020 for 2020-09-01, so a record number may return in
    // another year or in the other fund.
    return QStringLiteral(
               "CREATE TABLE IF NOT EXISTS %1 (\"Id\" INTEGER PRIMARY KEY, "
               "\"Date\" TEXT NOT NULL CHECK (date(\"Date\") IS \"Date\"), "
               "\"Year\" INTEGER NOT NULL CHECK (\"Year\" = CAST(substr(\"Date\", 1, 4) AS INTEGER)), "
               "\"Source\" TEXT NOT NULL CHECK (\"Source\" <> ''), \"Document\" TEXT NOT NULL, "
               "\"Fund\" INTEGER NOT NULL CHECK (\"Fund\" IN (0, 1)), "
               "\"Record\" INTEGER NOT NULL CHECK (\"Record\" > 0), %2, "
               "UNIQUE (\"Year\", \"Fund\", \"Record\"));\n")
               .arg(q(kBatchesTable), totalsDdl()) +
           QStringLiteral(
               "CREATE TABLE IF NOT EXISTS %1 (\"Number\" INTEGER PRIMARY KEY CHECK (\"Number\" > 0), "
               "\"Date\" TEXT NOT NULL CHECK (date(\"Date\") IS \"Date\"), "
               "\"Reason\" INTEGER NOT NULL CHECK (\"Reason\" BETWEEN 0 AND 4), "
               "\"Note\" TEXT NOT NULL, %2);\n")
               .arg(q(kActsTable), totalsDdl()) +
           QStringLiteral(
               "CREATE TABLE IF NOT EXISTS %1 (\"Inventory\" INTEGER PRIMARY KEY CHECK (\"Inventory\" > 0), "
               "\"Barcode\" TEXT NOT NULL UNIQUE CHECK (\"Barcode\" <> ''), "
               "%2 INTEGER NOT NULL, \"Batch\" INTEGER NOT NULL, "
               "\"Price\" INTEGER NOT NULL CHECK (\"Price\" >= 0), "
               "\"OnBalance\" INTEGER NOT NULL CHECK (\"OnBalance\" IN (0, 1)), "
               "\"Fund\" INTEGER NOT NULL CHECK (\"Fund\" IN (0, 1)), \"Place\" TEXT NOT NULL, "
               "\"Checked\" TEXT CHECK (\"Checked\" IS NULL OR date(\"Checked\") IS \"Checked\"), "
               "\"Act\" INTEGER, \"Note\" TEXT NOT NULL);\n"
               "CREATE INDEX IF NOT EXISTS \"Copies_Key\" ON %1 (%2);\n")
               .arg(copies, key) +
           QStringLiteral("CREATE TABLE IF NOT EXISTS %1 (\"Inventory\" INTEGER PRIMARY KEY, "
                          "\"Act\" INTEGER NOT NULL);\n"
                          "CREATE TABLE IF NOT EXISTS %2 (\"Lost\" INTEGER PRIMARY KEY, "
                          "\"Received\" INTEGER NOT NULL UNIQUE, \"Reader\" TEXT NOT NULL);\n")
               .arg(q(kActCopiesTable), q(kReplacementsTable)) +
           QStringLiteral("CREATE TRIGGER IF NOT EXISTS \"Copies_act_kept\" BEFORE UPDATE OF \"Act\" ON %1 "
                          "WHEN old.\"Act\" IS NOT NULL AND new.\"Act\" IS NOT old.\"Act\" "
                          "BEGIN SELECT RAISE(ABORT, %2); END;\n"
                          "CREATE TRIGGER IF NOT EXISTS \"Main_keeps_copies\" BEFORE DELETE ON %3 "
                          "WHEN EXISTS (SELECT 1 FROM %1 WHERE %4 = old.%4 AND \"Act\" IS NULL) "
                          "BEGIN SELECT RAISE(ABORT, %5); END;")
               .arg(copies,
                    QStringLiteral("'Списанный экземпляр остаётся в своём акте; отметка не изменена.'"), main,
                    key, u'\'' + BookHoldsCopiesText() + u'\'');
}

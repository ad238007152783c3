/*
 * Builds the SQL script that gives an SQLite catalogue file its lending tables, indexes and
 * triggers, and holds the refusal texts those triggers raise. Columns come from LendingTables();
 * tables are written first, then indexes, then triggers, since the later statements name tables
 * that must exist by then. Every statement says IF NOT EXISTS, so a second run on a complete file
 * changes nothing, and a trigger body edited here does not replace one that a file already has
 * under the same name.
 */
#include "LendingSchema.h"

#include "AccountsSchema.h"

#include <QStringList>

namespace {

// A name of our own, which holds no quote, as an SQL identifier.
QString q(const QString &name)
{
    return u'"' + name + u'"';
}

// Makes the body of a trigger whose WHEN clause has already found the breach; ABORT undoes the
// statement that fired it. The text goes unescaped into a single-quoted SQL literal, so it must
// hold no apostrophe, or the literal would end early and the whole script would fail to parse.
QString raise(const QString &text)
{
    return QStringLiteral("SELECT RAISE(ABORT, '%1');").arg(text);
}

} // namespace

// Raised by Readers_kept and Readers_id_kept alike, so deleting a reader whom loans name and
// changing that reader's Id are refused in the same words.
QString ReaderNamedByLoansText()
{
    return QStringLiteral("Читателя нельзя удалить: его называют выдачи книг. Отметьте его выбывшим — он "
                          "останется в истории; читатель не удалён.");
}

// Loans_known raises this before it looks for the reader: when copy and reader are both unknown,
// this is the text the librarian sees. It is put into the trigger without raise(), and the rule
// against apostrophes holds for it too.
QString LoanCopyUnknownText()
{
    return QStringLiteral("Такого экземпляра нет в учёте; выдача не сохранена. Проверьте штрихкод.");
}

// Raised by Loans_known once the copy has been found and the reader has not.
QString LoanReaderUnknownText()
{
    return QStringLiteral("Такого читателя нет (его могли удалить на другом рабочем месте); выдача не "
                          "сохранена. Выберите читателя заново.");
}

QString LoanKeptText()
{
    return QStringLiteral("Выдача остаётся за своим экземпляром и читателем; она не изменена.");
}

// Returns many statements in one string, to be run as a script. The Copies table has to exist
// beforehand, because Copies_kept_for_loans is a trigger on it and SQLite refuses to make a
// trigger on a missing table.
QString FileLendingDdl()
{
    QString ddl;
    for (const ListTable &table : LendingTables()) {
        QStringList definitions;
        for (const ListColumn &column : table.columns)
            definitions.append(FileColumnDefinition(column));
        ddl += QStringLiteral("CREATE TABLE IF NOT EXISTS %1 (%2);\n")
                   .arg(q(table.name), definitions.join(QStringLiteral(", ")));
    }
    const QString readers = q(kReadersTable), loans = q(kLoansTable), copies = q(kCopiesTable);
    // Loans_open covers only the rows whose Returned is null, so copy 17 may have three returned
    // loans and one open one, while a second open loan of copy 17 is refused. Loans_reader is not
    // unique; it serves lookups by reader, which the Readers triggers below make at a delete or a
    // change of Id.
    ddl += QStringLiteral("CREATE UNIQUE INDEX IF NOT EXISTS \"Readers_card\" ON %1 (\"CardKey\");\n"
                          "CREATE UNIQUE INDEX IF NOT EXISTS \"Loans_open\" ON %2 (\"Copy\") "
                          "WHERE \"Returned\" IS NULL;\n"
                          "CREATE INDEX IF NOT EXISTS \"Loans_reader\" ON %2 (\"Reader\");\n")
               .arg(readers, loans);
    // SQLite keeps no foreign keys unless every connection asks for them: triggers keep the
    // references whoever writes the file.
    ddl +=
        QStringLiteral("CREATE TRIGGER IF NOT EXISTS \"Loans_known\" BEFORE INSERT ON %1 BEGIN "
                       "SELECT RAISE(ABORT, '%4') WHERE NOT EXISTS (SELECT 1 FROM %2 WHERE \"Inventory\" = "
                       "new.\"Copy\"); "
                       "SELECT RAISE(ABORT, '%5') WHERE NOT EXISTS (SELECT 1 FROM %3 WHERE \"Id\" = "
                       "new.\"Reader\"); END;\n")
            .arg(loans, copies, readers, LoanCopyUnknownText(), LoanReaderUnknownText());
    // UPDATE OF fires when a statement merely names one of these columns, so the WHEN clause
    // compares old and new values and lets a rewrite of the row with the same Id, Copy and Reader
    // through. IS NOT gives a true or false answer for nulls too, where <> would give null and let
    // the change pass. Dates and notes of a loan stay changeable.
    ddl += QStringLiteral(
               "CREATE TRIGGER IF NOT EXISTS \"Loans_kept\" BEFORE UPDATE OF \"Id\", \"Copy\", "
               "\"Reader\" ON %1 WHEN new.\"Id\" IS NOT old.\"Id\" OR new.\"Copy\" IS NOT old.\"Copy\" "
               "OR new.\"Reader\" IS NOT old.\"Reader\" BEGIN %2 END;\n")
               .arg(loans, raise(LoanKeptText()));
    // Returned loans count here as well as open ones, so a reader or a copy with any loan in its
    // history cannot be deleted. Readers_id_kept is needed beside Readers_kept because a changed
    // Id would leave the loans naming a reader who is not there, just as a delete would.
    ddl += QStringLiteral("CREATE TRIGGER IF NOT EXISTS \"Readers_kept\" BEFORE DELETE ON %1 "
                          "WHEN EXISTS (SELECT 1 FROM %2 WHERE \"Reader\" = old.\"Id\") BEGIN %3 END;\n"
                          "CREATE TRIGGER IF NOT EXISTS \"Readers_id_kept\" BEFORE UPDATE OF \"Id\" ON %1 "
                          "WHEN new.\"Id\" IS NOT old.\"Id\" AND EXISTS (SELECT 1 FROM %2 WHERE \"Reader\" = "
                          "old.\"Id\") BEGIN %3 END;\n"
                          "CREATE TRIGGER IF NOT EXISTS \"Copies_kept_for_loans\" BEFORE DELETE ON %4 "
                          "WHEN EXISTS (SELECT 1 FROM %2 WHERE \"Copy\" = old.\"Inventory\") BEGIN %5 END;")
               .arg(readers, loans, raise(ReaderNamedByLoansText()), copies,
                    raise(QStringLiteral("Экземпляр нельзя удалить: его называют выдачи книг; экземпляр "
                                         "остался в учёте.")));
    return ddl;
}

/*
 * Reads and writes readers and loans with SQL built from the column descriptions of
 * LendingTables() and run through a LendingEngine, which supplies the quoting, marks and execution
 * of one database. The EngineLending methods at the end see to the tables and then pass the work
 * to the row functions. Columns are matched by position, so their order in LendingTables(), the
 * values in readerValues and loanValues and the indexes in the two read functions must change
 * together. No transaction is begun here: a call that runs several statements is all-or-nothing
 * only inside the caller's transaction.
 */
#include "LendingTables.h"

#include "catalogue/LendingSchema.h"
#include "catalogue/shelfmarks/ScannerInput.h"
#include "platform/failure/Exception.h"

#include <QStringList>
#include <algorithm>

namespace {

// "Иванова Мария": the reader as a refusal names them.
QString named(const Reader &reader)
{
    // Trimming removes the joining space when one part is empty: surname "Иванова" without a name
    // gives "Иванова".
    return (reader.surname + u' ' + reader.name).trimmed();
}

QByteArray number(qint64 value)
{
    return QByteArray::number(value);
}

// A text value, never NULL: an empty text is bound as '' by both engines.
QByteArray text(const QString &value)
{
    return value.isEmpty() ? QByteArray("") : value.toUtf8();
}

// An invalid date means "none" and is stored as NULL; 5 March 2024 is stored as 2024-03-05. The
// tests for a loan still out rest on this, as they look for a NULL return day.
std::optional<QByteArray> dateOrNull(const QDate &date)
{
    return date.isValid() ? std::optional<QByteArray>(date.toString(Qt::ISODate).toUtf8()) : std::nullopt;
}

// The reverse of dateOrNull: NULL, and also text that is not an ISO date, gives an invalid QDate.
QDate dateOf(const std::optional<QString> &value)
{
    return value ? QDate::fromString(*value, Qt::ISODate) : QDate();
}

const std::vector<ListColumn> &columnsOf(const QString &table)
{
    static const std::vector<ListTable> tables = LendingTables();
    // Relies on LendingTables() listing the readers first and the loans second. A name other than
    // kReadersTable gets the loans' columns. The list is static, so the returned reference stays
    // valid.
    return table == kReadersTable ? tables[0].columns : tables[1].columns;
}

// Every column of `table` (with `withRow`, its row number first) quoted, dates read as ISO text.
QStringList selected(const LendingEngine &engine, const QString &table)
{
    QStringList names;
    // The place of a column in this list is the index by which the read functions ask for it.
    for (const ListColumn &column : columnsOf(table))
        names.append(column.type == ListColumnType::Date || column.type == ListColumnType::OptionalDate
                         ? engine.dateText(engine.quote(column.name))
                         : engine.quote(column.name));
    return names;
}

// The columns after the row number, quoted, and their marks from 1.
std::pair<QString, QString> valueColumns(const LendingEngine &engine, const QString &table)
{
    QStringList names, marks;
    const std::vector<ListColumn> &columns = columnsOf(table);
    // Starts at 1 to leave out the row number, which the database gives. A column's mark is then
    // its own index: for columns Id, A, B the names are A, B and their marks 1 and 2.
    for (size_t i = 1; i < columns.size(); ++i) {
        names.append(engine.quote(columns[i].name));
        marks.append(engine.mark(int(i)));
    }
    return {names.join(QStringLiteral(", ")), marks.join(QStringLiteral(", "))};
}

// A category is stored as its position in kReaderCategories, so changing the order of that array
// would change the meaning of rows already stored. A category missing from the array is stored as
// 0.
int categoryIndex(ReaderCategory category)
{
    for (int i = 0; i < int(std::size(kReaderCategories)); ++i)
        if (kReaderCategories[i] == category)
            return i;
    return 0;
}

ReaderCategory categoryOf(int index)
{
    // A number outside the array reads as Other, so that a row with an unknown category can still
    // be shown.
    return index >= 0 && index < int(std::size(kReaderCategories)) ? kReaderCategories[index]
                                                                   : ReaderCategory::Other;
}

// The values of Readers' columns after Id, in their order.
LendingValues readerValues(const Reader &reader)
{
    // The second value is the card's comparison key, worked out anew at each write so that it
    // cannot drift from the card. An unknown birth year and an unset leaving day become NULL; the
    // texts never do.
    return {text(reader.card),
            text(CardKey(reader.card)),
            text(reader.surname),
            text(reader.name),
            text(reader.patronymic),
            text(reader.group),
            number(categoryIndex(reader.category)),
            reader.birthYear ? std::optional<QByteArray>(number(*reader.birthYear)) : std::nullopt,
            text(reader.note),
            dateOrNull(reader.left)};
}

QString cardTakenText(const QString &card)
{
    return QStringLiteral("Билет %1 уже у другого читателя (буквы большие и малые не различаются); читатель "
                          "не сохранён. Дайте ему другой номер билета.")
        .arg(card);
}

// Runs a statement that stores a reader, the refusal of a card taken said as such.
int runStoringReader(const LendingEngine &engine, const QString &sql, const LendingValues &values,
                     const Reader &reader, const std::function<void(const LendingRow &)> &row = {})
{
    try {
        return engine.run(
            sql, values, row ? row : [](const LendingRow &) {});
    } catch (const EDatabaseError &) {
        // A unique failure while storing a reader is taken to mean the card, and is reworded to
        // name it. Other failures pass on unchanged.
        if (engine.failedOnUnique())
            throw EDatabaseError(cardTakenText(reader.card));
        throw;
    }
}

// How many rows of `table` have `column` equal to `value`.
qint64 countOf(const LendingEngine &engine, const QString &table, const QString &column, qint64 value)
{
    qint64 count = 0;
    // count(*) gives exactly one row with a number in it, so row(0) can be read without a test.
    engine.run(QStringLiteral("SELECT count(*) FROM %1 WHERE %2 = %3")
                   .arg(engine.quote(table), engine.quote(column), engine.mark(1)),
               {number(value)}, [&](const LendingRow &row) { count = row(0)->toLongLong(); });
    return count;
}

} // namespace

// The form in which cards are compared: without outer spaces, passed through ScannedText and in
// upper case. The result is stored with each reader, so after a change here the stored keys match
// the new form only once those readers are written again.
QString CardKey(const QString &card)
{
    return ScannedText(card.trimmed()).toUpper();
}

std::vector<Reader> ReadReaderRows(const LendingEngine &engine)
{
    std::vector<Reader> readers;
    engine.run(QStringLiteral("SELECT %1 FROM %2 ORDER BY %3")
                   .arg(selected(engine, kReadersTable).join(QStringLiteral(", ")),
                        engine.quote(kReadersTable), engine.quote(QStringLiteral("Id"))),
               {}, [&](const LendingRow &value) {
                   // Index 2 is skipped: it is the comparison key, which is derived from the card
                   // and not part of Reader.
                   Reader reader;
                   reader.id = value(0)->toLongLong();
                   reader.card = value(1).value_or(QString());
                   reader.surname = value(3).value_or(QString());
                   reader.name = value(4).value_or(QString());
                   reader.patronymic = value(5).value_or(QString());
                   reader.group = value(6).value_or(QString());
                   reader.category = categoryOf(value(7)->toInt());
                   // NULL leaves the year unset, which is not the same as a year 0.
                   if (const std::optional<QString> year = value(8))
                       reader.birthYear = year->toInt();
                   reader.note = value(9).value_or(QString());
                   reader.left = dateOf(value(10));
                   readers.push_back(std::move(reader));
               });
    return readers;
}

std::vector<Loan> ReadLoanRows(const LendingEngine &engine)
{
    std::vector<Loan> loans;
    engine.run(QStringLiteral("SELECT %1 FROM %2 ORDER BY %3")
                   .arg(selected(engine, kLoansTable).join(QStringLiteral(", ")), engine.quote(kLoansTable),
                        engine.quote(QStringLiteral("Id"))),
               {}, [&](const LendingRow &value) {
                   // Indexes follow the loans' columns, with the row number at 0. An invalid
                   // `returned` after reading means that the copy is still out.
                   Loan loan;
                   loan.id = value(0)->toLongLong();
                   loan.copy = value(1)->toLongLong();
                   loan.reader = value(2)->toLongLong();
                   loan.issued = dateOf(value(3));
                   loan.due = dateOf(value(4));
                   loan.returned = dateOf(value(5));
                   loan.note = value(6).value_or(QString());
                   loan.override = value(7).value_or(QString());
                   loans.push_back(std::move(loan));
               });
    return loans;
}

std::vector<Reader> AddReaderRows(const LendingEngine &engine, const std::vector<Reader> &readers)
{
    const auto [names, marks] = valueColumns(engine, kReadersTable);
    const QString insert =
        QStringLiteral("INSERT INTO %1 (%2) VALUES (%3) RETURNING %4")
            .arg(engine.quote(kReadersTable), names, marks, engine.quote(QStringLiteral("Id")));
    std::vector<Reader> added;
    added.reserve(readers.size());
    // Each reader is taken by value, so the id goes into the copy that is returned and the
    // caller's list stays as it was. Inserting one at a time ties each returned id to its reader
    // and keeps the order.
    for (Reader reader : readers) {
        // Checked as each reader is reached, so those before it may be inserted already. The
        // caller must let its transaction roll back for the message, that no readers were saved,
        // to hold.
        if (reader.card.trimmed().isEmpty())
            throw EDatabaseError(
                QStringLiteral("У читателя %1 нет номера билета; читатели не сохранены.").arg(named(reader)));
        // RETURNING hands back the new row number in the same statement, with no second query for
        // it.
        runStoringReader(engine, insert, readerValues(reader), reader,
                         [&](const LendingRow &row) { reader.id = row(0)->toLongLong(); });
        added.push_back(std::move(reader));
    }
    return added;
}

void WriteReaderRow(const LendingEngine &engine, const Reader &reader)
{
    QStringList sets;
    const std::vector<ListColumn> &columns = columnsOf(kReadersTable);
    for (size_t i = 1; i < columns.size(); ++i)
        sets.append(QStringLiteral("%1 = %2").arg(engine.quote(columns[i].name), engine.mark(int(i))));
    LendingValues values = readerValues(reader);
    // The id goes after the ten column values and so takes the mark numbered columns.size(): with
    // Id and ten more columns, SET uses marks 1 to 10 and WHERE uses 11.
    values.push_back(number(reader.id));
    const int changed =
        runStoringReader(engine,
                         QStringLiteral("UPDATE %1 SET %2 WHERE %3 = %4")
                             .arg(engine.quote(kReadersTable), sets.join(QStringLiteral(", ")),
                                  engine.quote(QStringLiteral("Id")), engine.mark(int(columns.size()))),
                         values, reader);
    // No row changed means that no reader has this id any more. SQLite counts the rows matched, so
    // saving a reader without any change still gives 1.
    if (changed != 1)
        throw EDatabaseError(QStringLiteral("Читателя %1 уже нет: его удалили на другом рабочем месте; "
                                            "изменения не сохранены.")
                                 .arg(named(reader)));
}

void DeleteReaderRow(const LendingEngine &engine, qint64 id)
{
    // Asked first so that both engines refuse in the same words; the database refuses it too.
    if (countOf(engine, kLoansTable, QStringLiteral("Reader"), id) > 0)
        throw EDatabaseError(ReaderNamedByLoansText());
    const int changed =
        engine.run(QStringLiteral("DELETE FROM %1 WHERE %2 = %3")
                       .arg(engine.quote(kReadersTable), engine.quote(QStringLiteral("Id")), engine.mark(1)),
                   {number(id)}, {});
    // The delete itself shows whether the reader was still there, so no separate query is needed.
    if (changed != 1)
        throw EDatabaseError(QStringLiteral("Этого читателя уже нет: его удалили на другом рабочем месте."));
}

std::vector<qint64> LockReaderRow(const LendingEngine &engine, qint64 id)
{
    int found = 0;
    // `forUpdate` is put at the end of the select, where an engine with row locks asks for one.
    // This must run before the loans are read: a second workstation that waited here then sees the
    // loans stored by the first.
    engine.run(QStringLiteral("SELECT 1 FROM %1 WHERE %2 = %3%4")
                   .arg(engine.quote(kReadersTable), engine.quote(QStringLiteral("Id")), engine.mark(1),
                        engine.forUpdate),
               {number(id)}, [&found](const LendingRow &) { ++found; });
    if (found != 1)
        throw EDatabaseError(LoanReaderUnknownText());
    // Through the index on the loans' reader: the reader's loans, not the whole history.
    std::vector<qint64> out;
    // A loan without a return day is out. Ordering by Id gives the ascending list that LockReader
    // promises.
    engine.run(QStringLiteral("SELECT %1 FROM %2 WHERE %3 = %4 AND %5 IS NULL ORDER BY %1")
                   .arg(engine.quote(QStringLiteral("Id")), engine.quote(kLoansTable),
                        engine.quote(QStringLiteral("Reader")), engine.mark(1),
                        engine.quote(QStringLiteral("Returned"))),
               {number(id)}, [&out](const LendingRow &value) { out.push_back(value(0)->toLongLong()); });
    return out;
}

namespace {

LendingValues loanValues(const Loan &loan)
{
    // Seven values in the order of the loans' columns after Id. AddLoanRows numbers its marks by
    // them.
    return {number(loan.copy),         number(loan.reader), dateOrNull(loan.issued), dateOrNull(loan.due),
            dateOrNull(loan.returned), text(loan.note),     text(loan.override)};
}

} // namespace

qint64 AddLoanRow(const LendingEngine &engine, const Loan &loan)
{
    // The copy and the reader are looked up first so that an unknown one is refused with its own
    // message and not with the database's general one.
    if (countOf(engine, QStringLiteral("Copies"), QStringLiteral("Inventory"), loan.copy) == 0)
        throw EDatabaseError(LoanCopyUnknownText());
    if (countOf(engine, kReadersTable, QStringLiteral("Id"), loan.reader) == 0)
        throw EDatabaseError(LoanReaderUnknownText());
    const auto [names, marks] = valueColumns(engine, kLoansTable);
    qint64 id = 0;
    try {
        engine.run(QStringLiteral("INSERT INTO %1 (%2) VALUES (%3) RETURNING %4")
                       .arg(engine.quote(kLoansTable), names, marks, engine.quote(QStringLiteral("Id"))),
                   loanValues(loan), [&](const LendingRow &row) { id = row(0)->toLongLong(); });
    } catch (const EDatabaseError &) {
        // Whether the copy is out is not asked beforehand. The database's unique rule decides at
        // the insert, so when two workstations lend the same copy only one succeeds and the other
        // gets this text.
        if (engine.failedOnUnique())
            throw EDatabaseError(
                QStringLiteral(
                    "Экземпляр инв. № %1 уже выдан: другое рабочее место только "
                    "что выдало его. Выдача не сохранена; отсканируйте экземпляр ещё раз, чтобы увидеть, у "
                    "кого он.")
                    .arg(loan.copy));
        throw;
    }
    return id;
}

void AddLoanRows(const LendingEngine &engine, const std::vector<Loan> &loans)
{
    // 50 rows of 7 values a statement: SQLite looks its numbered marks up one after the other,
    // so a statement of thousands of them costs more than many statements of hundreds.
    constexpr size_t kRowsAtOnce = 50;
    // Only the names are used: the marks from valueColumns would serve a single row, and each row
    // here needs its own.
    const QString names = valueColumns(engine, kLoansTable).first;
    // 120 loans go as 50, 50 and 20. An empty list runs no statement.
    for (size_t first = 0; first < loans.size(); first += kRowsAtOnce) {
        const size_t last = std::min(loans.size(), first + kRowsAtOnce);
        QStringList rows;
        LendingValues values;
        for (size_t i = first; i < last; ++i) {
            QStringList marks;
            for (const std::optional<QByteArray> &value : loanValues(loans[i])) {
                values.push_back(value);
                // Taken after the value is added, so the mark is the value's place in the whole
                // statement, counted from 1. The first row has marks 1 to 7, the second 8 to 14,
                // and a full batch ends at 350.
                marks.append(engine.mark(int(values.size())));
            }
            rows.append(u'(' + marks.join(QStringLiteral(", ")) + u')');
        }
        // Returns no ids and does not look up copies or readers as AddLoanRow does. A refused loan
        // fails its whole statement with the database's own message, and batches stored before it
        // are undone only by the caller's transaction.
        engine.run(QStringLiteral("INSERT INTO %1 (%2) VALUES %3")
                       .arg(engine.quote(kLoansTable), names, rows.join(QStringLiteral(", "))),
                   values, {});
    }
}

void WriteReturnRow(const LendingEngine &engine, const Loan &loan)
{
    // Without this test an invalid date would be written as NULL: one row would count as changed,
    // and the loan would still be out though its return was reported as stored.
    if (!loan.returned.isValid())
        throw EDatabaseError(
            QStringLiteral("У возврата экземпляра инв. № %1 нет даты; возврат не сохранён.").arg(loan.copy));
    // The condition that the return day is still NULL lets only the first return through. If two
    // workstations take back the same loan, the second changes 0 rows and is refused below,
    // leaving the first one's day and note in place.
    const int changed =
        engine.run(QStringLiteral("UPDATE %1 SET %2 = %3, %4 = %5 WHERE %6 = %7 AND %2 IS NULL")
                       .arg(engine.quote(kLoansTable), engine.quote(QStringLiteral("Returned")),
                            engine.mark(1), engine.quote(QStringLiteral("Note")), engine.mark(2),
                            engine.quote(QStringLiteral("Id")), engine.mark(3)),
                   {dateOrNull(loan.returned), text(loan.note), number(loan.id)}, {});
    if (changed != 1)
        throw EDatabaseError(
            QStringLiteral("Экземпляр инв. № %1 уже возвращён (или выдачи нет): другое рабочее "
                           "место только что приняло его. Возврат не сохранён повторно.")
                .arg(loan.copy));
}

std::vector<Reader> EngineLending::Readers()
{
    // A read must not create tables, so where there are none the answer is an empty list.
    return Readable() ? ReadReaderRows(engine_) : std::vector<Reader>{};
}

std::vector<Loan> EngineLending::Loans()
{
    return Readable() ? ReadLoanRows(engine_) : std::vector<Loan>{};
}

std::vector<Reader> EngineLending::AddReaders(const std::vector<Reader> &readers)
{
    // Writes make sure of the tables before any statement names them. On a file this is where the
    // first reader brings the lending tables into being.
    RequireTables();
    return AddReaderRows(engine_, readers);
}

void EngineLending::WriteReader(const Reader &reader)
{
    RequireTables();
    WriteReaderRow(engine_, reader);
}

void EngineLending::DeleteReader(qint64 id)
{
    // Even a delete asks for the tables, so that in a catalogue without readers it ends in the
    // refusal for an unknown reader and not in an SQL error about a missing table.
    RequireTables();
    DeleteReaderRow(engine_, id);
}

std::vector<qint64> EngineLending::LockReader(qint64 id)
{
    // Without tables there can be no such reader, so the call is refused as for an unknown one and
    // nothing is created.
    if (!Readable())
        throw EDatabaseError(LoanReaderUnknownText());
    return LockReaderRow(engine_, id);
}

qint64 EngineLending::AddLoan(const Loan &loan)
{
    RequireTables();
    return AddLoanRow(engine_, loan);
}

void EngineLending::WriteReturn(const Loan &loan)
{
    RequireTables();
    WriteReturnRow(engine_, loan);
}

// Replaces the one-by-one default of LendingStore with batches. An empty list still makes sure of
// the tables but inserts nothing.
void EngineLending::AddLoans(const std::vector<Loan> &loans)
{
    RequireTables();
    AddLoanRows(engine_, loans);
}

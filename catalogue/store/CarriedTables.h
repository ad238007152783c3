#pragma once
// The rows that go with the books when a catalogue file is copied or restored onto a server:
// the fuller records, the books of account (batches, acts, copies, the acts' lists of copies,
// replacements), the Federal list's versions, entries, decisions, journal and matches, and the
// readers with their loans. A row
// that names a book follows it to the key the server gave it; everything is sent with COPY
// inside the caller's transaction, so it is stored with the books or not at all.
//
// A table joins the carrying as one more row of CarriedTables() (its order is the order of
// storing: what a row refers to comes before it), and its server table in ServerSchema.cpp.

#include <QByteArray>
#include <QString>
#include <QStringList>

#include <utility>
#include <vector>

class PgConnection;
struct sqlite3;

// Each book's key in the file beside the key the server gave it.
class BookKeyMap {
public:
    explicit BookKeyMap(std::vector<std::pair<qint64, QByteArray>> keys);
    // The server's key of the file's book `fileKey`; null when the file holds no such book.
    const QByteArray *ServerKeyOf(qint64 fileKey) const;

private:
    std::vector<std::pair<qint64, QByteArray>> keys_; // sorted by the file's key
};

// The books of the file, sent to the server in the file's order of entry and numbered by it
// upwards after `lastKeyBefore` while Main was locked against every other writer: the n-th
// book sent holds the n-th new key.
BookKeyMap ServerKeysOfBooks(sqlite3 *file, PgConnection &c, qint64 lastKeyBefore);

// What becomes of a row whose book the file does not hold (a book deleted after its copies
// were written off, a decision on a record deleted since).
enum class RowsWithoutBook {
    LeftBehind, // a part of a record that is gone (a fuller record): not carried
    // Carried under its key negated where the books are numbered anew, a key no book is ever
    // given, so that it never comes to stand for another book; under its own key otherwise.
    KeptApart,
};

struct CarriedTable {
    QString name;
    QString bookKey = {};       // the column holding Main's Key, empty where the rows name no book
    QString serverNumbers = {}; // a column the server numbers itself, left to it
    RowsWithoutBook withoutBook = RowsWithoutBook::KeptApart;
    QString what = {}; // what the rows are, in Russian, for the texts ("учёт экземпляров")
    // Carried by the lending store after the other tables (CopyFileLendingToServer), which gives
    // each reader the id the server numbers it with and their loans that id, rather than by COPY;
    // emptied by a restore like every other row of the list.
    bool byLendingStore = false;
};

// The tables carried beside the books and Details, in the order of storing.
std::vector<CarriedTable> CarriedTables();

// The columns of the file's table `table`, empty where the file has no such table.
QStringList FileTableColumns(sqlite3 *file, const QString &table);
// Whether the file has the table `table` with at least one row.
bool FileTableHoldsRows(sqlite3 *file, const QString &table);
// Whether the server has the table `table` with at least one row.
bool ServerTableHoldsRows(PgConnection &c, const QString &table);

// Copies the rows of `table` from the file into the server's table of that name, inside the
// transaction open on `c`: the columns of `columns` the file has; the book key under the
// file's key (`keys` null) or its book's new key. A file whose table is empty or missing sends
// nothing. A server without the table gets it where the role may make it; else the failure
// says to run server-upgrade.
void CopyFileRowsToServer(sqlite3 *file, PgConnection &c, const CarriedTable &table,
                          const QStringList &columns, const BookKeyMap *keys);

// Carries every table of CarriedTables() that the file has from the file to the server, after
// the books and their fuller records. Refuses (the caller's transaction then stores nothing)
// where the server holds rows already of a table the file brings rows for: their numbers would
// clash.
void CarryTablesBesideBooksToServer(sqlite3 *file, PgConnection &c, const BookKeyMap *keys);

// Empties every table of CarriedTables() on the server, for a restore that replaces the whole
// catalogue. The librarian may not delete from the accounts, the Federal list's tables or the
// loans: where one of them holds rows, refuses before deleting anything, naming the catalogue's
// owner, who may.
void EmptyTablesBesideBooks(PgConnection &c);

// The highest key of Main that a row of CarriedTables() names on the server, 0 for none: the
// numbering of new books goes on past it, so that no new book takes a key such a row names.
qint64 HighestKeyBesideBooks(PgConnection &c);

// Moves the numbering of new books in the catalogue file at `path` past every key a row of
// CarriedTables() names there, as HighestKeyBesideBooks does on a server.
void MoveFileNumberingPastCarriedKeys(const QString &path);

// Copies the Federal list's tables from the server into the new catalogue file at `path`,
// where the role may read them (a reader may not: its copy carries none of them).
void CarryListTablesToFile(PgConnection &c, const QString &path);

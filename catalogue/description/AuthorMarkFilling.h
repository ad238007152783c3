#pragma once
// Filling the author marks of a whole catalogue from the library's author table, as the tool's
// author-marks does: every empty mark (or, asked to, every mark computed again), in one
// transaction of the store, so that a catalogue is either marked throughout or left as it was.

#include "catalogue/shelfmarks/AuthorTable.h"

#include <QString>
#include <vector>

class CatalogueStore;
struct CatalogueBook;

// The author mark of `book` from its author and title, the whole values where Main had to cut
// them; throws as BookAuthorMark.
QString AuthorMarkOfBook(const AuthorTable &table, const CatalogueBook &book);

struct UnmarkedBook {
    qint64 key = 0;
    QString author, title;
    // The word the mark is taken from, which the table has no entry at or below; empty when the
    // book has neither author nor title to take a mark from.
    QString heading;
};

struct AuthorMarkFilling {
    int filled = 0; // marks stored (new or changed)
    int kept = 0;   // records whose mark was there already (or came out the same)
    std::vector<UnmarkedBook> unmarked;
};

// Computes BookAuthorMark for each book of `store` whose fuller record has no author mark, or for
// every book when `all`, and stores what changed in one transaction. A book with neither author
// nor title, or whose heading has no entry at or below it in `table`, keeps its record as it is
// and is listed. Throws EDatabaseError with the database's refusal, nothing stored.
AuthorMarkFilling FillAuthorMarks(CatalogueStore &store, const AuthorTable &table, bool all);

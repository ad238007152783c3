#pragma once
// The items file of a delivery (ITEMS.csv): UTF-8 or Windows-1251, separated by commas or
// semicolons, with a header naming the columns ISBN or Key, Экземпляров, Цена (roubles) and
// optionally Место, and for a book given instead of a lost one Взамен (the lost copy's inventory
// number) and Читатель; other columns are left alone. It is read whole or refused whole: every row
// that does not fit is listed with its line, and then no row is taken.

#include "Accounts.h"
#include "AccountsRules.h"
#include "catalogue/ImportTypes.h"

#include <functional>

// How a row names its book: by Key when it gives one, else by ISBN as written and, when that is
// a valid ISBN-10 or ISBN-13, its 13 digits (the same for both forms).
struct BookReference {
    qint64 key = 0;
    QString isbn;
    QString isbn13;
};

// The book's Key, or nothing when the catalogue has no such book. The store serves it.
using FindBook = std::function<std::optional<qint64>(const BookReference &reference)>;

// A finder over the catalogue's books: by Key, or by ISBN in either form, with or without
// hyphens (an ISBN with a wrong check digit matches when its characters are the same). Keeps
// its own index; `books` may go away after the call.
FindBook BookFinder(const std::vector<RegisterBook> &books);

// A refused items file: every bad row, with its line ("строка 4") and what is wrong with it.
class ItemsRefused : public RowsRefused {
public:
    explicit ItemsRefused(std::vector<SkippedRow> rows);
};

// The rows of the file as receipt items. Throws ItemsRefused for bad rows and Exception for a
// file that cannot be read at all (not text, no header, a column missing, no rows).
std::vector<ReceiptItem> ReadItems(const QByteArray &bytes, const FindBook &findBook);

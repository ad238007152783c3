#pragma once
// The records a window works on, read from the catalogue table without moving it: the current
// record, the keys of the records in the view (its order and filter), and those books read whole
// (Main's values and the fuller record) from the catalogue in that order.

#include "catalogue/description/CatalogueBooks.h"

#include <vector>

class TADOConnection;
class TADOTable;

// The key and values of the current record; throws Exception when the table is closed or
// holds no record.
CatalogueBook CurrentBook(TADOTable &table, TADOConnection &connection);

// The keys of the records of the view, in its order.
std::vector<qint64> ViewKeys(TADOTable &table);

// The books of `keys`, in that order, as stored; a key whose record another program deleted
// meanwhile is left out.
std::vector<CatalogueBook> BooksOf(TADOConnection &connection, const std::vector<qint64> &keys);

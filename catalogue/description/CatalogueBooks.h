#pragma once
// The books of a catalogue as the description needs them: Main's eight values and the fuller
// record of each, read in one statement from a file or a server, for the companion tool and the
// dialogs that print many records.

#include "catalogue/store/CatalogueBook.h"

#include <vector>

class TADOConnection;

// Which records to read: the keys named (in the order named; a key with no record is left out
// and reported through `missing`), else every record from `sinceKey` on, in key order.
struct BookSelection {
    std::vector<qint64> keys;
    qint64 sinceKey = 0;
};

std::vector<CatalogueBook> ReadCatalogueBooks(TADOConnection &connection, const BookSelection &selection,
                                              std::vector<qint64> *missing = nullptr);

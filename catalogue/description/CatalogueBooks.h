#pragma once
// The books of a catalogue as the description needs them: Main's eight values and the fuller
// record of each, read in one statement from a file or a server, for the companion tool and the
// dialogs that print many records.

#include "FullerRecord.h"

#include <QString>
#include <array>
#include <vector>

class TADOConnection;

// The eight book values of one record, in Main's column order (УДК ... ISBN).
using BookFields = std::array<QString, 8>;

struct CatalogueBook {
    qint64 key = 0;
    BookFields fields;
    FullerRecord fuller;
};

// Which records to read: the keys named (in the order named; a key with no record is left out
// and reported through `missing`), else every record from `sinceKey` on, in key order.
struct BookSelection {
    std::vector<qint64> keys;
    qint64 sinceKey = 0;
};

std::vector<CatalogueBook> ReadCatalogueBooks(TADOConnection &connection, const BookSelection &selection,
                                              std::vector<qint64> *missing = nullptr);

#pragma once
// One book of a catalogue as the description needs it: Main's eight values and its fuller record.

#include "catalogue/description/FullerRecord.h"

#include <QString>
#include <array>
#include <vector>

// The eight book values of one record, in Main's column order (УДК ... ISBN).
using BookFields = std::array<QString, 8>;

struct CatalogueBook {
    qint64 key = 0;
    BookFields fields;
    FullerRecord fuller;
};

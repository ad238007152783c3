#pragma once
// A change another program made to one record of a table, as a change feed reports it: the
// record's values as the database now holds them, or none when it was deleted.

#include "TableEngine.h"

#include <cstdint>
#include <optional>

struct RecordChange {
    std::int64_t rowId = 0;
    std::optional<RecordValues> values; // every column of the definition; nullopt: deleted
};

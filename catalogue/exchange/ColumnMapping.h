#pragma once
// Which source column fills which catalogue column: from the librarian's --map COLUMN=NAME
// pairs, or, without them, by the catalogue's own column names.

#include "catalogue/ImportTypes.h"

#include <utility>

// For each of the eight book columns, the index of the source column that fills it, or -1.
using SourceColumns = std::array<int, 8>;

struct ColumnMapping {
    std::vector<std::pair<int, QString>> pairs; // book column index, source column name
    bool IsEmpty() const { return pairs.empty(); }
};

// Parses "COLUMN=NAME" pairs. A pair without "=" or with an empty side throws EUsage; a COLUMN
// that is not one of the eight book columns, or one named twice, throws Exception.
ColumnMapping ParseMapping(const QStringList &given);

// The mapping that takes each book column from the source column of the same name.
ColumnMapping SameNamesMapping();

// Finds each mapped source column among `sourceNames` (case and surrounding blanks ignored);
// `missing` makes the failure for a name that is not there.
SourceColumns ResolveMapping(const ColumnMapping &mapping, const QStringList &sourceNames,
                             const std::function<QString(const QString &name)> &missing);

// A CSV header without a mapping: every header name must be a book column, each once.
SourceColumns MapCsvHeader(const QStringList &header);

// For each book column, the header's column that most likely fills it: its own name, or a name
// that Russian and English spreadsheets and exports commonly give it ("Заглавие", "title",
// "authors", "isbn13", "num_pages"); -1 where none does.
SourceColumns GuessColumns(const QStringList &header);

// The --map pairs ("Название=title") that take each book column from the header's column.
QStringList MappingOf(const SourceColumns &columns, const QStringList &header);

// The values of one record from the source fields.
BookValues PickValues(const SourceColumns &columns, const QStringList &fields);

#pragma once
// The rows a list file holds, before they become entries: the DOCX table's rows and the text
// file's lines arrive here in one form, so both kinds follow one set of rules.

#include "FederalList.h"

#include <QStringList>
#include <vector>

struct ListRow {
    QStringList cells; // number, text, date of the decision; a text line has the first two
    int line = 0;      // the line of a text file, the row of a table (from 1)
};

// The entries of the rows whose first cell is a number (headers and blank rows are passed
// over). Throws Exception naming `fileName` for no entry at all, a number given twice, an
// empty text or one over kMaxEntryCharacters.
ListEntries EntriesOfRows(const std::vector<ListRow> &rows, const QString &fileName);

// The number at the start of `cell` ("12", "12.", "12)"), or 0.
int EntryNumberOf(const QString &cell);

#pragma once
// The labels of the copies a librarian chose, read from a catalogue store: each held copy's
// barcode and its book's shelf mark (the first ББК index, else УДК, over the author mark of the
// fuller record, or the one the library's author table gives where the record has none). The
// tool's labels and the window "Этикетки…" both read their labels here.

#include "LabelLayout.h"
#include "catalogue/accounts/CopySelection.h"

#include <QStringList>

class AuthorTable;
class CatalogueStore;

struct CopyLabels {
    ChosenCopies chosen;
    std::vector<LabelItem> items; // one for each of chosen.copies, in its order
    // Copies whose author mark could not be computed, Russian: their spine labels carry the
    // index alone.
    QStringList notes;
};

// The labels of the copies `selection` chooses, from the accounts and books as they stand at one
// moment. `authorTable` may be null (no [labels] author-table). Throws as ChooseCopies, and
// EDatabaseError for what the database refuses.
CopyLabels ReadCopyLabels(CatalogueStore &store, const CopySelection &selection,
                          const AuthorTable *authorTable);

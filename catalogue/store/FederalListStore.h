#pragma once
// What the check against the Federal list keeps in the catalogue: each load of the list as a
// numbered version with its entries, the librarian's decisions on candidates, and the journal
// of checks with every confirmed match as it stood on the day. A file gets the tables on the
// first store that writes one of them; a server has them from server-init or server-upgrade,
// the librarian reading and adding, the reader seeing nothing.

#include "catalogue/federallist/CheckJournal.h"

#include <optional>
#include <vector>

class CatalogueStore;

class FederalListStore {
public:
    virtual ~FederalListStore() = default;

    // The latest version kept, with its entries; none before the first load.
    virtual std::optional<LoadedList> LatestList() = 0;
    // Keeps `list` as the next version (numbered one past the last), inside the store's
    // transaction, and returns the version as kept.
    virtual ListVersion AddVersion(const LoadedList &list) = 0;

    // Every decision kept, in the order they were taken.
    virtual std::vector<Decision> Decisions() = 0;
    // Keeps `decision`, replacing one taken before on the same entry text and record.
    virtual void AddDecision(const Decision &decision) = 0;

    // The journal's entries by number.
    virtual std::vector<JournalEntry> Journal() = 0;
    // Keeps `entry` numbered one past the journal's last and returns that number.
    virtual int AddJournalEntry(const JournalEntry &entry) = 0;
};

// Every record of the catalogue as the check reads it (Main's author and title, the fuller
// record's whole values, other title information and responsibility), read in one snapshot.
std::vector<CheckedBook> ReadCheckedBooks(CatalogueStore &store);

// The inventory numbers of each record's copies still in the fund (the written-off ones left
// out), in ascending order, read from the accounts inside the caller's transaction, so that
// they stand as the records were read; none where the catalogue keeps no accounts.
void AddInventories(CatalogueStore &store, std::vector<CheckedBook> &books);

#pragma once
// A stocktaking read from and stored in a catalogue store, as the tool and the window work it:
// started when none is in progress, scans appended to the one in progress, its outcomes worked
// out over the accounts read at the same moment, and its finishing, which works them out inside
// the write transaction that marks the copies found, so that all of it is stored or none.

#include "catalogue/accounts/StocktakingCheck.h"

#include <memory>

class CatalogueStore;

// A stocktaking with its outcomes, holding the accounts that `result` points into.
struct StocktakingOutcome {
    std::shared_ptr<const AccountsSnapshot> accounts;
    Stocktaking stocktaking;
    StocktakingResult result;
};

// Why a scan or a finish is refused when no stocktaking is in progress.
QString NoStocktakingText();

// The stocktaking in progress; throws Exception (NoStocktakingText) when there is none.
Stocktaking StocktakingInProgress(CatalogueStore &store);

// Begins a stocktaking of `scope`. Throws Exception, nothing stored, while one is in progress.
Stocktaking StartStocktaking(CatalogueStore &store, const QDate &started, const StocktakingScope &scope);

// Appends `scans` to the stocktaking in progress, all in one transaction; throws Exception,
// nothing stored, when there is none. Returns the stocktaking they were added to.
Stocktaking StoreScans(CatalogueStore &store, const std::vector<StocktakingScan> &scans);

// The latest stocktaking (in progress or finished) with its outcomes, read in one snapshot.
// Throws Exception when the catalogue has never had one.
StocktakingOutcome CheckLatestStocktaking(CatalogueStore &store);

// Finishes the stocktaking in progress on `finished`: the copies found get that date as their
// last check, in the transaction that marks it finished. Throws Exception, nothing stored, when
// there is none or the database refuses.
StocktakingOutcome FinishStocktaking(CatalogueStore &store, const QDate &finished);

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

// The stocktaking in progress, without its scans; throws Exception (NoStocktakingText) when there
// is none.
Stocktaking StocktakingInProgress(CatalogueStore &store);

// Begins a stocktaking of `scope`. Throws Exception, nothing stored, while one is in progress.
Stocktaking StartStocktaking(CatalogueStore &store, const QDate &started, const StocktakingScope &scope);

// Appends `scans` to the stocktaking in progress, all in one transaction; throws Exception,
// nothing stored, when there is none. Returns the stocktaking they were added to, without its
// scans.
Stocktaking StoreScans(CatalogueStore &store, const std::vector<StocktakingScan> &scans);

// The latest stocktaking (in progress or finished) with its outcomes, read in one snapshot.
// Throws Exception when the catalogue has never had one.
StocktakingOutcome CheckLatestStocktaking(CatalogueStore &store);

// Finishes the stocktaking in progress on `finished`: the copies found get that date as their
// last check, in the transaction that marks it finished. Throws Exception, nothing stored, when
// there is none or the database refuses.
StocktakingOutcome FinishStocktaking(CatalogueStore &store, const QDate &finished);

// A workstation's part in the stocktaking in progress: the accounts read once, and every scan
// stored by any workstation answered in the order the store numbered them, so that a copy
// scanned at another workstation is "уже отсканирован" here too.
class StocktakingSession {
public:
    struct Answer {
        StocktakingScan scan;
        ScanAnswer answer; // points into the session's accounts
    };

    // Reads the stocktaking in progress, its scans so far and the accounts. Throws
    // Exception (NoStocktakingText) when there is none.
    explicit StocktakingSession(CatalogueStore &store);

    // The stocktaking, without its scans.
    const Stocktaking &Current() const { return stocktaking_; }
    // Stores `scans` at once, then answers them with whatever other workstations stored
    // meanwhile, in the order stored. Throws Exception, nothing stored, when the stocktaking
    // was finished meanwhile.
    std::vector<Answer> Take(const std::vector<StocktakingScan> &scans);
    // The answers to the scans other workstations stored since the last look.
    std::vector<Answer> ReadNew();

    // The copies the stocktaking looks for, and how many of them were found so far.
    qint64 ExpectedCopies() const { return expected_; }
    qint64 FoundCopies() const { return check_->FoundExpected(); }
    qint64 Scans() const { return scans_; }

private:
    CatalogueStore &store_;
    std::shared_ptr<const AccountsSnapshot> accounts_;
    Stocktaking stocktaking_;
    std::unique_ptr<StocktakingCheck> check_;
    qint64 lastRow_ = 0, scans_ = 0, expected_ = 0;
};

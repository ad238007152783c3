#pragma once
// What the store keeps of a stocktaking (Stocktaking.h): the one in progress with its scope, and
// its scans, appended one by one as they are taken, from several workstations at once on a
// server, so that a scan taken is never lost. Finishing marks it finished; the copies found then
// get the date of the check inside the same transaction (StoredStocktaking.h). The database lets
// at most one stocktaking be in progress. A file gets the tables on the first start; a server has
// them from server-init or server-upgrade, the librarian reading and adding, the reader seeing
// nothing.

#include "catalogue/accounts/Stocktaking.h"

#include <optional>
#include <vector>

// A scan as the store numbered it: numbers grow in the order the scans were stored.
struct StoredScan {
    qint64 row = 0;
    StocktakingScan scan;
};

class StocktakingStore {
public:
    virtual ~StocktakingStore() = default;

    // The latest stocktaking (the one in progress, if any) without its scans (ScansAfter reads
    // them); none before the first.
    virtual std::optional<Stocktaking> Latest() = 0;
    // Begins a stocktaking of `scope` on `started` and returns it as kept (numbered one past the
    // last). Throws EDatabaseError, nothing stored, when one is in progress already.
    virtual Stocktaking Start(const QDate &started, const StocktakingScope &scope) = 0;
    // Appends `scans` to the stocktaking `id` and returns the number of the last one stored.
    // Throws EDatabaseError, nothing stored, when it is no longer in progress: a finish on
    // another workstation waits for these scans or has already taken place.
    virtual qint64 AddScans(qint64 id, const std::vector<StocktakingScan> &scans) = 0;
    // The scans of the stocktaking `id` numbered above `row`, in the order stored: what other
    // workstations scanned since a workstation last looked.
    virtual std::vector<StoredScan> ScansAfter(qint64 id, qint64 row) = 0;
    // Marks the stocktaking in progress finished on `finished` and returns its number; from
    // then on no scan is added to it, and one being added meanwhile is stored first. Throws
    // EDatabaseError when none is in progress.
    virtual qint64 Finish(const QDate &finished) = 0;
    // Sets `checked` as the last check of every copy of `found`.
    virtual void MarkChecked(const std::vector<qint64> &found, const QDate &checked) = 0;
};

/*
 * Answers the scans of a stocktaking one after another and works out which copies were not seen.
 * Scan finds the copy by barcode or inventory number, gives one outcome and remembers the copy in
 * `scanned_` and, unless it is written off, in `found_`. NotFound, Found and FoundExpected read
 * that state, so they describe the scans made so far and belong after the last one.
 * CheckStocktaking runs this for a stored stocktaking, and LostCopiesWriteOff makes a draft act
 * from its result.
 */
#include "StocktakingCheck.h"

#include "catalogue/shelfmarks/ScannerInput.h"

#include <algorithm>

QString OutcomeWord(ScanOutcome outcome)
{
    switch (outcome) {
    case ScanOutcome::InPlace:
        return QStringLiteral("на месте");
    case ScanOutcome::OutOfPlace:
        return QStringLiteral("не на своём месте");
    case ScanOutcome::WrittenOff:
        return QStringLiteral("списан");
    case ScanOutcome::OnLoan:
        return QStringLiteral("выдан");
    case ScanOutcome::NotInCatalogue:
        return QStringLiteral("нет в каталоге");
    case ScanOutcome::AlreadyScanned:
        return QStringLiteral("уже отсканирован");
    }
    return {};
}

QString ScanAnswer::Text() const
{
    QString detail;
    if (outcome == ScanOutcome::OutOfPlace)
        detail = QStringLiteral(" (%1)").arg(copyPlace);
    else if (outcome == ScanOutcome::WrittenOff && act)
        detail = QStringLiteral(" (акт № %1)").arg(*act);
    const QString what = book ? AuthorAndTitle(*book) : QStringLiteral("штрихкод %1").arg(barcode);
    // The three texts go into one arg call, so a percent sign with a digit in a title is not taken
    // for a place to fill.
    return QStringLiteral("%1: %2%3").arg(what, OutcomeWord(outcome), detail);
}

StocktakingCheck::StocktakingCheck(const AccountsSnapshot &snapshot, const StocktakingScope &scope,
                                   QSet<qint64> onLoan)
    : index_(snapshot), scope_(scope), onLoan_(std::move(onLoan))
{
    byBarcode_.reserve(qsizetype(snapshot.copies.size()));
    // The hash holds pointers into the snapshot's copies, so that list must not change while the
    // check is in use. When two copies share a barcode, the later one is found.
    for (const Copy &copy : snapshot.copies)
        byBarcode_.insert(copy.barcode, &copy);
}

const Copy *StocktakingCheck::copyOf(const QString &barcode) const
{
    // The barcode goes first: a label made of digits that is also some other copy's inventory
    // number leads to the copy with that barcode.
    if (const Copy *copy = byBarcode_.value(barcode))
        return copy;
    // A label that does not scan is typed by hand: its inventory number finds the copy too.
    bool number = false;
    const qint64 inventory = barcode.toLongLong(&number);
    return number ? index_.CopyOf(inventory) : nullptr;
}

bool StocktakingCheck::inScope(const Copy &copy) const
{
    switch (scope_.kind) {
    case StocktakingScope::Kind::WholeFund:
        return true;
    case StocktakingScope::Kind::OneFund:
        return copy.fund == scope_.fund;
    case StocktakingScope::Kind::OnePlace:
        return copy.place == scope_.place;
    }
    return false;
}

// Copies on loan are expected too; NotFound leaves them out by itself.
bool StocktakingCheck::Expected(const Copy &copy) const
{
    return !copy.act && inScope(copy);
}

// The order of the tests decides the outcome when several fit: already scanned, written off, on
// loan, wrong fund, wrong place. A copy on loan that also belongs to another fund is answered as
// on loan.
ScanAnswer StocktakingCheck::Scan(const StocktakingScan &scan)
{
    ScanAnswer answer;
    answer.barcode = ScannedText(scan.text).trimmed();
    answer.copy = copyOf(answer.barcode);
    // The answer starts out as NotInCatalogue, so an unknown barcode needs nothing more and is not
    // remembered: scanned again, it gets the same answer.
    if (!answer.copy)
        return answer;
    const Copy &copy = *answer.copy;
    answer.book = index_.Book(copy.book);
    if (scanned_.contains(copy.inventory)) {
        answer.outcome = ScanOutcome::AlreadyScanned;
        return answer;
    }
    // Remembered before the test for an act, so a written-off copy scanned a second time is also
    // AlreadyScanned.
    scanned_.insert(copy.inventory);
    if (copy.act) {
        answer.outcome = ScanOutcome::WrittenOff;
        answer.act = copy.act;
        return answer;
    }
    // Written-off copies have returned above and never count as found; copies on loan or out of
    // place do.
    found_.push_back(copy.inventory);
    if (onLoan_.contains(copy.inventory)) {
        answer.outcome = ScanOutcome::OnLoan;
    } else if (scope_.kind == StocktakingScope::Kind::OneFund && copy.fund != scope_.fund) {
        answer.outcome = ScanOutcome::OutOfPlace;
        answer.copyPlace = QStringLiteral("%1 фонд").arg(FundName(copy.fund));
    } else if (!scan.place.isEmpty() && copy.place != scan.place) {
        answer.outcome = ScanOutcome::OutOfPlace;
        answer.copyPlace = copy.place.isEmpty() ? QStringLiteral("место не указано") : copy.place;
    } else {
        answer.outcome = ScanOutcome::InPlace;
    }
    return answer;
}

std::vector<MissingCopy> StocktakingCheck::NotFound() const
{
    std::vector<MissingCopy> missing;
    // A copy must be expected, not scanned and not on loan. Of three expected copies with one
    // scanned and one on loan, one is missing.
    for (const Copy &copy : index_.Snapshot().copies)
        if (Expected(copy) && !scanned_.contains(copy.inventory) && !onLoan_.contains(copy.inventory))
            missing.push_back({&copy, index_.Book(copy.book)});
    std::sort(missing.begin(), missing.end(), [](const MissingCopy &a, const MissingCopy &b) {
        return a.copy->inventory < b.copy->inventory;
    });
    return missing;
}

std::vector<qint64> StocktakingCheck::Found() const
{
    return found_;
}

qint64 StocktakingCheck::FoundExpected() const
{
    // With the main fund in scope and five copies found, one of them a textbook, the result is 4.
    return std::count_if(found_.begin(), found_.end(), [this](qint64 inventory) {
        const Copy *copy = index_.CopyOf(inventory);
        return copy && Expected(*copy);
    });
}

// The result holds pointers to copies in `snapshot`, not the copies themselves, so the snapshot
// has to outlive it.
StocktakingResult CheckStocktaking(const AccountsSnapshot &snapshot, const Stocktaking &stocktaking,
                                   const QSet<qint64> &onLoan)
{
    StocktakingCheck check(snapshot, stocktaking.scope, onLoan);
    StocktakingResult result;
    result.answers.reserve(stocktaking.scans.size());
    for (const StocktakingScan &scan : stocktaking.scans)
        result.answers.push_back(check.Scan(scan));
    result.notFound = check.NotFound();
    for (const MissingCopy &missing : result.notFound)
        result.notFoundTotals.Add(missing.copy->price, missing.copy->onBalance);
    result.found = check.Found();
    return result;
}

// The inventory numbers keep the ascending order of `notFound`. When nothing is missing, the
// request lists no copies.
WriteOffRequest LostCopiesWriteOff(const StocktakingResult &result, const QDate &date)
{
    WriteOffRequest request;
    request.date = date;
    request.reason = WriteOffReason::Lost;
    request.note = QStringLiteral("не найдены при проверке фонда");
    for (const MissingCopy &missing : result.notFound)
        request.inventories.push_back(missing.copy->inventory);
    return request;
}

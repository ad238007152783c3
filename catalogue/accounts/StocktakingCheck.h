#pragma once
// The outcomes of a stocktaking against the accounts: each scan answered at once (на месте, не на
// своём месте, списан, выдан, нет в каталоге, уже отсканирован) with the book's author and title;
// at the end the copies not found, with their totals, the copies found, which get the date of
// the check, and the draft act that writes the copies not found off as lost.

#include "AccountsIndex.h"
#include "AccountsRules.h"
#include "Stocktaking.h"

#include <QHash>
#include <QSet>

enum class ScanOutcome { InPlace, OutOfPlace, WrittenOff, OnLoan, NotInCatalogue, AlreadyScanned };

// "на месте", "не на своём месте", "списан", "выдан", "нет в каталоге", "уже отсканирован".
QString OutcomeWord(ScanOutcome outcome);

struct ScanAnswer {
    ScanOutcome outcome = ScanOutcome::NotInCatalogue;
    QString barcode;                    // the scan with the keyboard layout mapped back
    const Copy *copy = nullptr;         // null for NotInCatalogue
    const RegisterBook *book = nullptr; // null when the copy's book is unknown
    QString copyPlace;                  // OutOfPlace: where the copy belongs (its place or fund)
    std::optional<qint64> act;          // WrittenOff: the act that took it

    // "Пушкин А. С. Евгений Онегин: не на своём месте (читальный зал)", as the workstation shows it.
    QString Text() const;
};

struct MissingCopy {
    const Copy *copy = nullptr;
    const RegisterBook *book = nullptr; // null when the copy's book is unknown
};

// Checks scans one by one as they come in; it points into `snapshot`, which must outlive it.
class StocktakingCheck {
public:
    // `onLoan` holds the inventory numbers of the copies out with readers now.
    StocktakingCheck(const AccountsSnapshot &snapshot, const StocktakingScope &scope,
                     QSet<qint64> onLoan = {});

    // The answer to one scan, which is remembered: the same copy scanned again is AlreadyScanned.
    ScanAnswer Scan(const StocktakingScan &scan);

    // Whether the stocktaking looks for `copy`: held (not written off) and within the scope.
    bool Expected(const Copy &copy) const;
    // The copies expected and neither found nor out on loan, by inventory number.
    std::vector<MissingCopy> NotFound() const;
    // The copies found on the shelves (in or out of their place, or recorded as out on loan).
    std::vector<qint64> Found() const;
    // How many of the copies expected were found (a copy of another fund found on these shelves
    // is found, but not one of those looked for).
    qint64 FoundExpected() const;

private:
    const Copy *copyOf(const QString &barcode) const;
    bool inScope(const Copy &copy) const;

    AccountsIndex index_;
    StocktakingScope scope_;
    QSet<qint64> onLoan_;
    QHash<QString, const Copy *> byBarcode_;
    QSet<qint64> scanned_;
    std::vector<qint64> found_;
};

struct StocktakingResult {
    std::vector<ScanAnswer> answers;   // one per scan, in the order taken
    std::vector<MissingCopy> notFound; // by inventory number
    CopyTotals notFoundTotals;
    std::vector<qint64> found;
};

// Every scan of `stocktaking` answered in order, and what was not found.
StocktakingResult CheckStocktaking(const AccountsSnapshot &snapshot, const Stocktaking &stocktaking,
                                   const QSet<qint64> &onLoan = {});

// The draft act for the copies not found: утрата on `date`, for PlanWriteOff to check and number.
WriteOffRequest LostCopiesWriteOff(const StocktakingResult &result, const QDate &date);

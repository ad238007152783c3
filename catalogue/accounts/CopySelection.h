#pragma once
// Which copies a job over copies takes (labels first of all): copies named by inventory number,
// a range of numbers, the copies of one batch, or those received since a date. The choice is
// made over a snapshot of the accounts; copies written off are left out and named, so that the
// librarian sees why a label she expected is missing.

#include "Accounts.h"

#include <QDate>
#include <optional>
#include <vector>

struct CopySelection {
    enum class Kind { Inventories, Range, Batch, Since };
    Kind kind = Kind::Inventories;
    std::vector<qint64> inventories; // Inventories: in the order wanted
    qint64 from = 0, to = 0;         // Range: both included
    // Batch: its КСУ record number in `fund`; without a year the latest year that has a record of
    // that number, since the number starts from 1 every year.
    int batchRecord = 0;
    std::optional<int> batchYear;
    Fund fund = Fund::Main;
    QDate since; // Since: received on or after this date
    bool operator==(const CopySelection &) const = default;
};

struct ChosenCopies {
    std::vector<Copy> copies;     // held: in the order named, else by inventory number
    std::vector<Copy> writtenOff; // left out, in the same order
    QString what; // "партия — запись КСУ № 3 за 2027 г. (фонд основной)"
};

// "3" or "3/2026" as --batch takes it: the record number and the year when given. Nothing for
// a text that is neither.
std::optional<std::pair<int, std::optional<int>>> ReadBatchNumber(const QString &text);

// "1500", "1500-1520" or "1500–1520" (a range, both ends included) as a list of numbers takes
// them; nothing for a text that is neither or a range that runs backwards.
std::optional<std::pair<qint64, qint64>> ReadInventoryRange(const QString &text);

// The copies `selection` chooses from `snapshot`. Throws Exception (Russian or English as the
// messages are) for an inventory number the accounts never gave, a batch there is none of, a
// choice that takes no copy, or one whose copies are all written off (naming them).
ChosenCopies ChooseCopies(const AccountsSnapshot &snapshot, const CopySelection &selection);

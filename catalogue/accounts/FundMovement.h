#pragma once
// How a fund moved in a year: what it held at the start, what came in, what left and what it
// held at the end, in copies and sums on and off the balance. КСУ part 3 and the statistics both
// take their figures from here, so they always agree. A copy comes in on its batch's date and
// leaves on its act's date; the start of a year is everything that came in before it and had
// not left before it, so each year's end is the next one's start.

#include "AccountsIndex.h"

#include <functional>

struct FundMovement {
    CopyTotals start, received, writtenOff, end;
};

// The movement in `year` of the copies `counts` accepts (all copies when empty). Copies whose
// batch is unknown are left out: the check names them.
FundMovement MovementOfYear(const AccountsIndex &index, int year,
                            const std::function<bool(const Copy &)> &counts = {});

/*
 * Sorts each accepted copy into the year's movement by comparing the years of its receipt and its
 * write-off. Whatever enters start or received also enters writtenOff or end, so start plus
 * received equals writtenOff plus end.
 */
#include "FundMovement.h"

FundMovement MovementOfYear(const AccountsIndex &index, int year,
                            const std::function<bool(const Copy &)> &counts)
{
    FundMovement movement;
    for (const Copy &copy : index.Snapshot().copies) {
        if (counts && !counts(copy))
            continue;
        const QDate in = index.Received(copy);
        if (!in.isValid() || in.year() > year)
            continue;
        const QDate out = index.WrittenOff(copy);
        const bool leftBefore = out.isValid() && out.year() < year;
        if (leftBefore)
            continue;
        if (in.year() < year)
            movement.start.Add(copy.price, copy.onBalance);
        else
            movement.received.Add(copy.price, copy.onBalance);
        // A copy received and written off in the same year counts in both received and writtenOff,
        // not in end; one written off in a later year is still held at this year's end.
        if (out.isValid() && out.year() == year)
            movement.writtenOff.Add(copy.price, copy.onBalance);
        else
            movement.end.Add(copy.price, copy.onBalance);
    }
    return movement;
}

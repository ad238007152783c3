/*
 * Produces the statistics by running MovementOfYear once per row over one shared index, each time
 * with that row's own test of a copy. The rows overlap, so their figures are not meant to add up
 * to the total.
 */
#include "LibraryStatistics.h"

#include "ContentSections.h"
#include "FundMovement.h"

namespace {

bool startsWithDigits(const QString &bbk, QLatin1String digits)
{
    return bbk.trimmed().startsWith(digits);
}

} // namespace

std::vector<StatisticsRow> BuildStatistics(const AccountsSnapshot &snapshot, int year)
{
    const AccountsIndex index(snapshot);
    // A copy whose book is not found gets an empty ББК, so it cannot count among the reference
    // works.
    const auto bbkOf = [&index](const Copy &copy) {
        const RegisterBook *book = index.Book(copy.book);
        return book ? book->bbk : QString();
    };
    // An empty test accepts every copy. The others hold references to the index and bbkOf, so they
    // must not outlive this call.
    const struct {
        const char *name;
        std::function<bool(const Copy &)> counts;
    } rows[] = {
        {"Фонд библиотеки — всего", {}},
        {"в том числе: учебники", [](const Copy &copy) { return copy.fund == Fund::Textbooks; }},
        {"художественная литература",
         [&](const Copy &copy) {
             return ContentSectionsOf(bbkOf(copy), copy.fund == Fund::Textbooks).section ==
                    ContentSection::Fiction;
         }},
        {"справочные издания",
         [&](const Copy &copy) {
             return copy.fund == Fund::Main && startsWithDigits(bbkOf(copy), QLatin1String("92"));
         }},
        {"печатные издания", {}},
    };
    std::vector<StatisticsRow> statistics;
    for (const auto &row : rows) {
        const FundMovement movement = MovementOfYear(index, year, row.counts);
        statistics.push_back({QString::fromUtf8(row.name), movement.received.Copies(),
                              movement.writtenOff.Copies(), movement.end.Copies()});
    }
    return statistics;
}

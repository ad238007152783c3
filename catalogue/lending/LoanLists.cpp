/*
 * Turns loans into lines with their reader, copy and book looked up through the index. The full
 * list walks the snapshot's loans, while the overdue list goes from groups to pupils to their open
 * loans, so its order comes from the walk itself.
 */
#include "LoanLists.h"

#include "ClassLending.h"

#include <algorithm>

namespace {

LoanLine lineOf(const LendingIndex &index, const Loan &loan, const QDate &today)
{
    LoanLine line;
    line.loan = &loan;
    line.reader = index.ReaderOf(loan.reader);
    line.copy = index.CopyOf(loan.copy);
    line.book = line.copy ? index.BookOf(*line.copy) : nullptr;
    // LoanLines passes an invalid date, which gives 0 here. Due on 1 May and seen on 4 May gives
    // 3.
    line.daysOverdue = today.isValid() && loan.IsOverdue(today) ? loan.due.daysTo(today) : 0;
    return line;
}

} // namespace

std::vector<LoanLine> LoanLines(const LendingIndex &index, bool outOnly)
{
    std::vector<LoanLine> lines;
    for (const Loan &loan : index.Snapshot().loans)
        if (!outOnly || loan.IsOut())
            lines.push_back(lineOf(index, loan, {}));
    // Stable, so loans of the same day stay in the order the snapshot has them.
    std::stable_sort(lines.begin(), lines.end(),
                     [](const LoanLine &a, const LoanLine &b) { return a.loan->issued < b.loan->issued; });
    return lines;
}

std::vector<LoanLine> OverdueLines(const LendingIndex &index, const QDate &today, const QString &group)
{
    const QStringList groups = group.trimmed().isEmpty() ? ReaderGroups(index) : QStringList{group.trimmed()};
    std::vector<LoanLine> lines;
    for (const QString &each : groups)
        for (const Reader *reader : ClassPupils(index, each)) {
            std::vector<LoanLine> own;
            for (const Loan *loan : index.OpenLoansOf(reader->id))
                if (loan->IsOverdue(today))
                    own.push_back(lineOf(index, *loan, today));
            // Each reader's lines are sorted apart before being appended; sorting the whole list
            // by due date would break up the classes.
            std::stable_sort(own.begin(), own.end(),
                             [](const LoanLine &a, const LoanLine &b) { return a.loan->due < b.loan->due; });
            lines.insert(lines.end(), own.begin(), own.end());
        }
    return lines;
}

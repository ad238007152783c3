#pragma once
// The loans as lines of a list, each with its reader, copy and book: every loan of the history
// (or those still out), and the overdue ones for the class teachers and parents.

#include "LendingIndex.h"

struct LoanLine {
    const Reader *reader = nullptr; // null only where the history names a reader no longer read
    const Loan *loan = nullptr;
    const Copy *copy = nullptr;
    const RegisterBook *book = nullptr;
    qint64 daysOverdue = 0;
};

// Every loan (only those out with `outOnly`), by the day it was lent.
std::vector<LoanLine> LoanLines(const LendingIndex &index, bool outOnly);

// The loans overdue on `today` of the readers of `group` (all readers when empty), by class,
// reader (in class-list order) and due date.
std::vector<LoanLine> OverdueLines(const LendingIndex &index, const QDate &today, const QString &group = {});

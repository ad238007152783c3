#pragma once
// Textbooks by class: the pupils of a class in the order of the class list, the titles the
// librarian chose for it, each pupil's set as it is scanned out in September and back in May,
// and the pupils who still owe something at the year's end.

#include "LendingDesk.h"

// The readers of `group` who have not left, as a class list orders them: by surname, name and
// patronymic in Russian alphabetical order (ё as е).
std::vector<const Reader *> ClassPupils(const LendingIndex &index, const QString &group);

// The classes and groups of the readers who have not left, in the order class lists use
// (5А before 10А, then the groups that are no classes); groups that differ only in letter case
// are one.
QStringList ReaderGroups(const LendingIndex &index);

// One pupil's set: for each chosen title (Main's Key), the copy of it the pupil has, if any.
struct PupilSet {
    const Reader *pupil = nullptr;
    std::vector<qint64> books;       // the chosen titles, in the order given
    std::vector<const Loan *> loans; // beside each title: its open loan, or null
    int Missing() const;
};

PupilSet PupilSetOf(const LendingIndex &index, const Reader &pupil, const std::vector<qint64> &books);

// A copy scanned while issuing the class's set to `pupil`: the desk's decision, refused as well
// when the copy is of no chosen title, or of one the pupil has already.
CopyDecision DecideClassCopy(const LendingIndex &index, const LendingSettings &settings, const Reader &pupil,
                             const std::vector<qint64> &books, const QString &scanned, const QDate &today,
                             const QString &overrideReason = {});

// What a pupil of a class still has at the year's end: the textbooks, and other books overdue on
// `today`.
struct Debtor {
    const Reader *pupil = nullptr;
    std::vector<const Loan *> loans;
};

std::vector<Debtor> ClassDebtors(const LendingIndex &index, const QString &group, const QDate &today);

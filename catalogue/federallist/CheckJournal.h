#pragma once
// The journal of checks against the Federal list, as values: each check is an entry numbered
// on for ever, with its date, the list's version, the records checked, the candidates and the
// matches the librarian confirmed, which the commission signs. And the draft act of write-off
// a confirmed match leads to where copies exist.

#include "ListCheck.h"
#include "catalogue/accounts/AccountsRules.h"

#include <QDate>
#include <vector>

struct ConfirmedMatch {
    int entryNumber = 0;
    QString entryText;
    qint64 key = 0;
    QString author, title;
    std::vector<qint64> inventories;
};

struct JournalEntry {
    int number = 0; // the store's: one more than the last entry of the journal
    QDate date;
    ListVersion version;
    int recordsChecked = 0;
    int entriesChecked = 0;
    int candidates = 0;
    std::vector<ConfirmedMatch> confirmed; // by entry number, then Key
};

// The candidate as the journal keeps a confirmed match: the entry, the record, its copies.
ConfirmedMatch MatchOf(const Candidate &candidate);

// The entry for a check once the librarian has decided: its confirmed matches are the
// candidates `decisions` holds as "совпадает".
JournalEntry MakeJournalEntry(int number, const QDate &date, const ListVersion &version,
                              const CheckResult &result, const DecisionBook &decisions);

// "п. 12 Федерального списка экстремистских материалов": the note of an act of write-off.
QString WriteOffNote(int entryNumber);

// What PlanWriteOff takes to write off the copies of a confirmed match on `date`, as
// непрофильность (the act's note names the entry). Nothing when the record has no copies.
std::optional<WriteOffRequest> WriteOffOfMatch(const ConfirmedMatch &match, const QDate &date);

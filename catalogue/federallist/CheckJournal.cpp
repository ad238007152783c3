/*
 * Turns a finished check and the librarian's decisions into a journal entry, and a confirmed match
 * into a draft write-off. MakeJournalEntry copies the check's counts and keeps, through MatchOf,
 * the candidates decided as matches. WriteOffOfMatch takes one such match and puts its entry
 * number in the note.
 */
#include "CheckJournal.h"

#include <algorithm>

ConfirmedMatch MatchOf(const Candidate &candidate)
{
    // Filled by position, so the order must follow ConfirmedMatch's fields; author and title share
    // a type and would swap unnoticed.
    return ConfirmedMatch{candidate.entryNumber, candidate.entryText, candidate.key,
                          candidate.author,      candidate.title,     candidate.inventories};
}

JournalEntry MakeJournalEntry(int number, const QDate &date, const ListVersion &version,
                              const CheckResult &result, const DecisionBook &decisions)
{
    JournalEntry entry;
    entry.number = number;
    entry.date = date;
    entry.version = version;
    entry.recordsChecked = result.recordsChecked;
    entry.entriesChecked = result.entriesChecked;
    entry.candidates = int(result.candidates.size());
    // Find gives nothing for an undecided pair, and that compares unequal to Match, so such a
    // candidate only adds to the count above.
    for (const Candidate &candidate : result.candidates)
        if (decisions.Find(candidate.entryNumber, candidate.entryChecksum, candidate.key) == Verdict::Match)
            entry.confirmed.push_back(MatchOf(candidate));
    std::sort(entry.confirmed.begin(), entry.confirmed.end(),
              [](const ConfirmedMatch &a, const ConfirmedMatch &b) {
                  return a.entryNumber != b.entryNumber ? a.entryNumber < b.entryNumber : a.key < b.key;
              });
    return entry;
}

QString WriteOffNote(int entryNumber)
{
    return QStringLiteral("п. %1 Федерального списка экстремистских материалов").arg(entryNumber);
}

std::optional<WriteOffRequest> WriteOffOfMatch(const ConfirmedMatch &match, const QDate &date)
{
    if (match.inventories.empty())
        return std::nullopt;
    WriteOffRequest request;
    request.date = date;
    request.reason = WriteOffReason::OffProfile;
    request.inventories = match.inventories;
    request.note = WriteOffNote(match.entryNumber);
    return request;
}

#pragma once
// The check of the catalogue against the Federal list: every entry against every record, by
// the words they share once both are normalised. A shared word weighs by how rare it is among
// the records' words (an inverse document frequency), so a rare word of a title counts more
// than a common one, and weighs less the more of the list's entries carry it (the court, the
// publisher, the city); a record is proposed when the entry covers most of its title's weight,
// and an author's surname found together with title words raises it above either alone. An
// inverted index over the records' words keeps the check to the records that share a word.
// The result proposes; the librarian decides.

#include "CheckDecisions.h"
#include "FederalList.h"

#include <QString>
#include <memory>
#include <optional>
#include <vector>

// A record of the catalogue as the check reads it; the store fills it from Main, the fuller
// record and the copies.
struct CheckedBook {
    qint64 key = 0;
    QString author, title;           // Main's columns
    QString fullAuthor, fullTitle;   // the whole values where Main's columns cut them; empty otherwise
    QString otherTitle;              // other title information (a subtitle)
    QString responsibility;          // statements of responsibility
    std::vector<qint64> inventories; // its copies still in the fund; none where copies are not kept
};

struct Candidate {
    int entryNumber = 0;
    QString entryText;
    QByteArray entryChecksum;
    qint64 key = 0;
    QString author, title; // the whole values
    std::vector<qint64> inventories;
    double score = 0;
    std::optional<Verdict> decision; // taken in an earlier check on the same entry text
};

// What the choice of a candidate rests on, chosen from the invented test set (tests/federallist).
inline constexpr double kMinTitleCoverage = 0.75; // of the title's weight found in the entry
inline constexpr int kMaxCandidatesPerEntry = 10;

struct CheckResult {
    int recordsChecked = 0;
    int entriesChecked = 0;
    std::vector<Candidate> candidates; // best first
};

class ListCheck {
public:
    explicit ListCheck(const std::vector<CheckedBook> &books);
    ~ListCheck();
    ListCheck(const ListCheck &) = delete;
    ListCheck &operator=(const ListCheck &) = delete;

    // The entries of `list` (only those numbered in `only`, when it names any) against every
    // record, on `threads` threads (0: as many as the machine gives this process). The whole
    // list is given even when only some entries are checked, since how common a word is among
    // its entries sets the word's weight. Candidates decided before for the same entry text
    // carry their decision.
    CheckResult Run(const ListEntries &list, const DecisionBook &decisions = {},
                    const std::vector<int> &only = {}, int threads = 0) const;

    struct Index; // the records' words, their weights and where they stand

private:
    std::unique_ptr<Index> index_;
};

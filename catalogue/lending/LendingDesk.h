#pragma once
// The lending desk's decisions, as pure functions over the index: what a scanned card shows, and
// what a scanned copy does for the reader at the desk (goes out, comes back, is out to someone
// else, or is refused with a reason). A decision names the loan to store and nothing else; the
// store writes it, then LendingIndex::Apply takes it in.

#include "LendingIndex.h"
#include "catalogue/CatalogueConfig.h"

#include <QStringList>

// The day a copy lent on `issued` is due: textbooks (the учебный fund) on the settings' day and
// month, the first one on or after the loan; other copies after the term.
QDate DueDate(const LendingSettings &settings, const Copy &copy, const QDate &issued);

// The reader at the desk: what they have out, what of it is overdue, and how many books other
// than textbooks they may still take (the limit counts those only: a pupil's textbook set is
// lent for the year beside them).
struct ReaderAtDesk {
    const Reader *reader = nullptr;
    std::vector<const Loan *> loans;
    std::vector<const Loan *> overdue;
    int mayTake = 0;
};

ReaderAtDesk ReaderState(const LendingIndex &index, const LendingSettings &settings, const Reader &reader,
                         const QDate &today);

// What a scan at the desk names: a reader's card or a copy's barcode (never both: the import
// refuses a card that is a copy's barcode, and generated cards start with a letter), or nothing.
struct ScannedItem {
    const Reader *reader = nullptr;
    const Copy *copy = nullptr;
};
ScannedItem IdentifyScan(const LendingIndex &index, const QString &scanned);

// The readers whose surname starts with `text` (letter case and ё/е ignored), the leavers last,
// for a librarian who types a name instead of scanning a card.
std::vector<const Reader *> ReadersBySurname(const LendingIndex &index, const QString &text);

enum class Refusal {
    None,
    UnknownBarcode, // no copy has it
    WrittenOff,     // the copy left the fund by an act
    ReaderLeft,     // the reader has left (выбыл)
    Overdue,        // the reader has an overdue book
    Limit,          // the reader has the limit out
    NotOut,         // a return of a copy that is in
    NotInClassSet,  // issuing a class's textbooks: a copy of no chosen title
    TitleHeld,      // issuing a class's textbooks: the pupil has that title already
};

// A librarian's word overrides the overdue and limit refusals; the other refusals stand, since
// lending there would break the accounts or the readers' list.
bool Overridable(Refusal refusal);

struct CopyDecision {
    enum class Kind { Issue, Return, OutToOther, Refused };
    Kind kind = Kind::Refused;
    const Copy *copy = nullptr;
    const RegisterBook *book = nullptr;
    // Issue: the new loan to store (id 0, the store gives one). Return: the open loan with its
    // return date set. OutToOther: the loan that has it, unchanged.
    Loan loan;
    const Reader *holder = nullptr; // OutToOther: who has it
    Refusal refusal = Refusal::None;
    QString reason; // Russian, for the librarian: why it was refused, or to whom it is out
    // Return: the reader is in выпуск and this was the last thing they had; the store marks them
    // as left on the same day.
    bool readerLeaves = false;
};

// What scanning `scanned` at the desk does while `reader` is there. `overrideReason`, when not
// blank, lends despite an overridable refusal and is kept with the loan.
CopyDecision DecideCopy(const LendingIndex &index, const LendingSettings &settings, const Reader &reader,
                        const QString &scanned, const QDate &today, const QString &overrideReason = {});

// Returning a copy with no reader at the desk (a book left on the counter, the tool's return):
// the open loan with its return date, or refused when the copy is unknown or not out.
CopyDecision DecideReturn(const LendingIndex &index, const QString &scanned, const QDate &today);

// "Иванова М. П., 5А, с 12.03.2027": who has a copy, for a refusal or the desk.
QString HolderText(const LendingIndex &index, const Loan &loan);

#pragma once
// What the lending desk works on: the readers, every loan of the history and the accounts of the
// copies, as the store reads them, and the lookups that make each scan a few hash lookups
// instead of a pass over the loans. The index is built once when the desk opens and kept up to
// date by Apply() after each stored loan. It refers to the snapshot, which must outlive it: to
// its loans by their place in the vector, so that loans may be added; its readers and copies
// must not change while it lives (build a new index after changing them).

#include "Reader.h"
#include "catalogue/accounts/AccountsIndex.h"

#include <QHash>
#include <vector>

struct LendingSnapshot {
    std::vector<Reader> readers;
    std::vector<Loan> loans;
    AccountsSnapshot accounts;
};

class LendingIndex {
public:
    explicit LendingIndex(const LendingSnapshot &snapshot);

    const LendingSnapshot &Snapshot() const { return snapshot_; }
    const AccountsIndex &Accounts() const { return accounts_; }

    // Cards and barcodes are looked up as scanned: after ScannedText (the Russian layout mapped back), letter
    // case ignored.
    const Reader *ReaderByCard(const QString &card) const;
    const Reader *ReaderOf(qint64 id) const { return readers_.value(id); }
    const Copy *CopyByBarcode(const QString &barcode) const;
    const Copy *CopyOf(qint64 inventory) const { return accounts_.CopyOf(inventory); }
    const RegisterBook *BookOf(const Copy &copy) const { return accounts_.Book(copy.book); }

    // The loan a copy is out on, or null when it is in. Valid until the loans change.
    const Loan *OpenLoanOf(qint64 inventory) const;
    // What a reader has out, in the order it was lent.
    std::vector<const Loan *> OpenLoansOf(qint64 reader) const;

    // Takes in the loan at `position` of the snapshot's loans, which the store has just written:
    // a new one appended, or one now returned.
    void Apply(size_t position);

private:
    const LendingSnapshot &snapshot_;
    AccountsIndex accounts_;
    QHash<QString, const Reader *> byCard_;
    QHash<qint64, const Reader *> readers_;
    QHash<QString, const Copy *> byBarcode_;
    // Places in snapshot_.loans.
    QHash<qint64, size_t> openByCopy_;
    QHash<qint64, std::vector<size_t>> openByReader_;
};

// The key a card or barcode is looked up by.
QString ScanKey(const QString &scanned);

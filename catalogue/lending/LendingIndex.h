#pragma once
// What the lending desk works on: the readers, every loan of the history and the accounts of the
// copies, as the store reads them, and the lookups that make each scan a few hash lookups
// instead of a pass over the loans. The index is built once when the desk opens and kept up to
// date by Apply() after each stored loan; it points into the snapshot, which must outlive it and
// not move its vectors while it lives.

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

    // Cards and barcodes are looked up as scanned: after ScannedBarcode, letter case ignored.
    const Reader *ReaderByCard(const QString &card) const;
    const Reader *ReaderOf(qint64 id) const { return readers_.value(id); }
    const Copy *CopyByBarcode(const QString &barcode) const;
    const Copy *CopyOf(qint64 inventory) const { return accounts_.CopyOf(inventory); }
    const RegisterBook *BookOf(const Copy &copy) const { return accounts_.Book(copy.book); }

    // The loan a copy is out on, or null when it is in.
    const Loan *OpenLoanOf(qint64 inventory) const { return openByCopy_.value(inventory); }
    // What a reader has out, in the order it was lent.
    std::vector<const Loan *> OpenLoansOf(qint64 reader) const;

    // Takes in a loan the store has just written (a new one, or one now returned): the vector
    // element `loan` lives in the snapshot the index was built on.
    void Apply(const Loan &loan);

private:
    const LendingSnapshot &snapshot_;
    AccountsIndex accounts_;
    QHash<QString, const Reader *> byCard_;
    QHash<qint64, const Reader *> readers_;
    QHash<QString, const Copy *> byBarcode_;
    QHash<qint64, const Loan *> openByCopy_;
    QHash<qint64, std::vector<const Loan *>> openByReader_;
};

// The key a card or barcode is looked up by.
QString ScanKey(const QString &scanned);

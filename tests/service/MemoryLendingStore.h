#pragma once
// Readers and loans kept in plain vectors, with the refusals LendingStore promises: a card that
// is another reader's, an unknown reader, copy or loan, a copy out already, a loan returned
// already, a reader whom a loan names deleted. What it stores is not undone when the catalogue
// store's transaction rolls back, which the windows' tests never need.

#include "catalogue/store/LendingStore.h"

#include <QSet>

class MemoryLendingStore : public LendingStore {
public:
    // `copies`: the inventory numbers a loan may name.
    explicit MemoryLendingStore(QSet<qint64> copies) : copies_(std::move(copies)) {}

    bool HasLending() override { return !readers_.empty(); }
    bool MayLend() override { return mayLend_; }
    std::vector<Reader> Readers() override { return readers_; }
    std::vector<Loan> Loans() override { return loans_; }
    std::vector<Reader> AddReaders(const std::vector<Reader> &readers) override;
    void WriteReader(const Reader &reader) override;
    void DeleteReader(qint64 id) override;
    // One window at a time: there is no second workstation to wait for.
    std::vector<qint64> LockReader(qint64 id) override;
    qint64 AddLoan(const Loan &loan) override;
    void WriteReturn(const Loan &loan) override;

    void SetMayLend(bool mayLend) { mayLend_ = mayLend; }
    void AddCopy(qint64 inventory) { copies_.insert(inventory); }
    const std::vector<Loan> &History() const { return loans_; }
    // The loans out now.
    int LoansOut() const;

private:
    void requireFreeCard(const Reader &reader) const;
    Reader *readerOf(qint64 id);

    QSet<qint64> copies_;
    std::vector<Reader> readers_;
    std::vector<Loan> loans_;
    bool mayLend_ = true;
};

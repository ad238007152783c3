#pragma once
// What every lending window works on: the readers, the loans and the accounts as the stores
// hold them, indexed for the desk's lookups, and the writing back of what a window decided. A
// loan or return is stored and then taken into the index; a refusal of the store (another
// workstation lent the copy meanwhile) is thrown, and the window reads everything again.

#include "catalogue/CatalogueConfig.h"
#include "catalogue/lending/LendingDesk.h"
#include "catalogue/lending/LostBook.h"
#include "catalogue/lending/Promotion.h"

#include <memory>

class CatalogueStore;
class LendingStore;

class LendingSession {
public:
    // Reads everything once. Throws Exception when this connection may not lend.
    LendingSession(CatalogueStore &store, LendingStore &lending, const LendingSettings &settings);
    ~LendingSession();

    // Reads readers, loans and accounts again: after a refusal, or a change of the readers.
    // Every pointer into the old index is invalid afterwards.
    void Reload();

    const LendingIndex &Index() const { return *index_; }
    const LendingSettings &Settings() const { return settings_; }
    QDate Today() const { return QDate::currentDate(); }

    // Stores an issue or a return the desk decided and takes it into the index; a return that
    // was the last thing of a pupil in выпуск marks them as left, in the same transaction.
    // Returns the loan as stored. Throws Exception (nothing stored) for the store's refusal.
    Loan Store(const CopyDecision &decision);

    // Writes the lost copy off, receives its replacement and closes the loan, all in one
    // transaction, planned over the accounts as they stand inside it; then reads everything
    // again. Throws Exception (nothing stored) for what PlanLostBook or the store refuses.
    LostBookPlan StoreLostBook(const LostBookRequest &request);

    // The readers' list changed, each change in a transaction of its own (an import all or
    // nothing), then read again. Throw Exception (nothing stored) for the store's refusal.
    std::vector<Reader> AddReaders(const std::vector<Reader> &readers);
    void WriteReader(const Reader &reader);
    void DeleteReader(qint64 id);

    // Stores the readers' changes of a promotion in one transaction, then reads again.
    void StorePromotion(const std::vector<ReaderChange> &changes);

private:
    // Holds the reader until the transaction ends and refuses (Exception) where their open
    // loans are no longer those the decision was made over: two workstations could else both
    // lend within the limit.
    void requireReaderUnchanged(qint64 reader);
    void applyLoan(const Loan &loan);

    CatalogueStore &store_;
    LendingStore &lending_;
    LendingSettings settings_;
    std::unique_ptr<LendingSnapshot> snapshot_;
    std::unique_ptr<LendingIndex> index_;
};

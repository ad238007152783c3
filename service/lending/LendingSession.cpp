/*
 * Keeps the readers, loans and accounts in memory with an index over them, and writes decisions
 * back to the stores in transactions. Reload builds the snapshot and the index as a pair. Store
 * patches a single loan into that pair once it is committed, or reloads when a reader leaves; the
 * other writers commit and then reload. The index works over the snapshot object itself, so the
 * two are replaced together. Both stores are held by reference and must outlive the session, while
 * the settings are a copy.
 */
#include "LendingSession.h"

#include "catalogue/store/CatalogueStore.h"
#include "catalogue/store/LendingStore.h"
#include "catalogue/store/StoredAccounts.h"
#include "platform/failure/Exception.h"

#include <algorithm>
#include <type_traits>

namespace {

// Expects the caller to have a transaction open: the three reads describe one moment only when
// they share it.
LendingSnapshot readInTransaction(CatalogueStore &store, LendingStore &lending)
{
    LendingSnapshot snapshot;
    snapshot.readers = lending.Readers();
    snapshot.loans = lending.Loans();
    snapshot.accounts = ReadAccountsInTransaction(store);
    return snapshot;
}

} // namespace

LendingSession::LendingSession(CatalogueStore &store, LendingStore &lending, const LendingSettings &settings)
    : store_(store), lending_(lending), settings_(settings)
{
    if (!lending_.MayLend())
        throw Exception(
            QStringLiteral("Под этим именем нельзя выдавать книги и видеть читателей: это может только "
                           "библиотекарь. Войдите под его именем."));
    Reload();
}

LendingSession::~LendingSession() = default;

void LendingSession::Reload()
{
    // Read into a local first: if a read throws, the old snapshot and index are still in place.
    auto snapshot = std::make_unique<LendingSnapshot>();
    {
        const std::unique_ptr<StoreTransaction> reading = store_.BeginSnapshot();
        *snapshot = readInTransaction(store_, lending_);
        reading->Commit();
    }
    // The old index works over the old snapshot, so it must go before the assignment below frees
    // that snapshot.
    index_.reset();
    snapshot_ = std::move(snapshot);
    index_ = std::make_unique<LendingIndex>(*snapshot_);
}

Loan LendingSession::Store(const CopyDecision &decision)
{
    Loan loan = decision.loan;
    const std::unique_ptr<StoreTransaction> transaction = store_.Begin();
    if (decision.kind == CopyDecision::Kind::Issue) {
        requireReaderUnchanged(loan.reader);
        // The id the store gives is what later tells applyLoan that this loan is new.
        loan.id = lending_.AddLoan(loan);
    } else if (decision.kind == CopyDecision::Kind::Return) {
        lending_.WriteReturn(loan);
        if (decision.readerLeaves)
            if (const Reader *reader = index_->ReaderOf(loan.reader)) {
                Reader leaving = *reader;
                leaving.left = loan.returned;
                lending_.WriteReader(leaving);
            }
    } else {
        // Any other kind writes nothing: the transaction ends uncommitted and the loan goes back
        // as it was decided.
        return loan;
    }
    transaction->Commit();
    if (decision.readerLeaves)
        Reload(); // the index's readers must not change under it
    else
        applyLoan(loan);
    return loan;
}

void LendingSession::requireReaderUnchanged(qint64 reader)
{
    // The desk decided over the loans it read; another workstation waits at the lock until this
    // loan is stored, so what it finds then is what it decides over.
    const std::vector<qint64> now = lending_.LockReader(reader);
    std::vector<qint64> decidedOver;
    for (const Loan *loan : index_->OpenLoansOf(reader))
        decidedOver.push_back(loan->id);
    // The comparison is element by element, so LockReader's ids are expected in ascending order.
    // Decided over loans 12 and 7, sorted to 7, 12: a stored 7, 12 passes, while 7, 12, 15 throws.
    std::sort(decidedOver.begin(), decidedOver.end());
    if (now != decidedOver)
        throw Exception(QStringLiteral("На другом рабочем месте этому читателю только что выдали или приняли "
                                       "книгу; выдача не сохранена."));
}

void LendingSession::applyLoan(const Loan &loan)
{
    // A return finds its id and overwrites that slot; an issue finds none and is appended, so with
    // 40 loans held it gets position 40. Appending may move the vector, which invalidates pointers
    // into it taken earlier.
    std::vector<Loan> &loans = snapshot_->loans;
    for (size_t position = 0; position < loans.size(); ++position)
        if (loans[position].id == loan.id) {
            loans[position] = loan;
            index_->Apply(position);
            return;
        }
    loans.push_back(loan);
    index_->Apply(loans.size() - 1);
}

LostBookPlan LendingSession::StoreLostBook(const LostBookRequest &request)
{
    // Declared outside the block so that the plan outlives the transaction, which has to end
    // before Reload opens its own.
    LostBookPlan plan;
    {
        const std::unique_ptr<StoreTransaction> transaction = store_.Begin();
        const LendingSnapshot current = readInTransaction(store_, lending_);
        const LendingIndex index(current);
        plan = PlanLostBook(index, request);
        store_.Accounts().WriteAct(plan.writeOff);
        store_.Accounts().WriteReceipt(plan.receipt);
        lending_.WriteReturn(plan.closedLoan);
        transaction->Commit();
    }
    Reload();
    return plan;
}

namespace {

// Runs `write` in a transaction of its own.
template <class Write>
auto inTransaction(CatalogueStore &store, Write write)
{
    // If `write` throws, Commit is skipped. A result is handed out after the commit has succeeded,
    // not before.
    const std::unique_ptr<StoreTransaction> transaction = store.Begin();
    if constexpr (std::is_void_v<decltype(write())>) {
        write();
        transaction->Commit();
    } else {
        auto written = write();
        transaction->Commit();
        return written;
    }
}

} // namespace

std::vector<Reader> LendingSession::AddReaders(const std::vector<Reader> &readers)
{
    std::vector<Reader> added = inTransaction(store_, [&] { return lending_.AddReaders(readers); });
    Reload();
    return added;
}

void LendingSession::WriteReader(const Reader &reader)
{
    inTransaction(store_, [&] { lending_.WriteReader(reader); });
    Reload();
}

void LendingSession::DeleteReader(qint64 id)
{
    inTransaction(store_, [&] { lending_.DeleteReader(id); });
    Reload();
}

void LendingSession::StorePromotion(const std::vector<ReaderChange> &changes)
{
    {
        // Each change is made to the reader as stored now, so that a name another workstation
        // has just corrected is kept.
        const std::unique_ptr<StoreTransaction> transaction = store_.Begin();
        const std::vector<Reader> stored = lending_.Readers();
        for (const ReaderChange &change : changes) {
            const auto reader = std::find_if(stored.begin(), stored.end(),
                                             [&](const Reader &r) { return r.id == change.reader; });
            // A reader deleted since the plan was made is skipped, and the other changes are still
            // stored.
            if (reader == stored.end())
                continue;
            Reader changed = *reader;
            changed.group = change.group;
            // An invalid date says nothing about leaving, so a leaving date already stored is
            // kept.
            if (change.left.isValid())
                changed.left = change.left;
            lending_.WriteReader(changed);
        }
        transaction->Commit();
    }
    Reload();
}

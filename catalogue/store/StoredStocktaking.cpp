#include "StoredStocktaking.h"

#include "CatalogueStore.h"
#include "LendingStore.h"
#include "StocktakingStore.h"
#include "StoredAccounts.h"
#include "platform/failure/Exception.h"

namespace {

// The copies out with readers now, as the caller's transaction reads the loans: a copy on loan is
// "выдан", not missing. None where the catalogue keeps no loans or this connection may not read them.
QSet<qint64> copiesOnLoan(CatalogueStore &store)
{
    QSet<qint64> onLoan;
    LendingStore &lending = store.Lending();
    if (!lending.HasLending() || !lending.MayLend())
        return onLoan;
    for (const Loan &loan : lending.Loans())
        if (loan.IsOut())
            onLoan.insert(loan.copy);
    return onLoan;
}

// The outcomes of `stocktaking` with every scan, over the accounts as the caller's transaction
// reads them.
StocktakingOutcome checked(CatalogueStore &store, Stocktaking stocktaking)
{
    for (StoredScan &stored : store.Stocktaking().ScansAfter(stocktaking.id, 0))
        stocktaking.scans.push_back(std::move(stored.scan));
    StocktakingOutcome outcome;
    outcome.accounts = std::make_shared<const AccountsSnapshot>(ReadAccountsInTransaction(store));
    outcome.stocktaking = std::move(stocktaking);
    outcome.result = CheckStocktaking(*outcome.accounts, outcome.stocktaking, copiesOnLoan(store));
    return outcome;
}

} // namespace

QString NoStocktakingText()
{
    return QStringLiteral("Проверка фонда не начата; ничего не сохранено. Сначала начните проверку.");
}

Stocktaking StocktakingInProgress(CatalogueStore &store)
{
    std::optional<Stocktaking> latest = store.Stocktaking().Latest();
    if (!latest || latest->finished)
        throw Exception(NoStocktakingText());
    return std::move(*latest);
}

Stocktaking StartStocktaking(CatalogueStore &store, const QDate &started, const StocktakingScope &scope)
{
    const std::unique_ptr<StoreTransaction> transaction = store.Begin();
    Stocktaking stocktaking = store.Stocktaking().Start(started, scope);
    transaction->Commit();
    return stocktaking;
}

Stocktaking StoreScans(CatalogueStore &store, const std::vector<StocktakingScan> &scans)
{
    const std::unique_ptr<StoreTransaction> transaction = store.Begin();
    Stocktaking stocktaking = StocktakingInProgress(store);
    store.Stocktaking().AddScans(stocktaking.id, scans);
    transaction->Commit();
    return stocktaking;
}

StocktakingOutcome CheckLatestStocktaking(CatalogueStore &store)
{
    const std::unique_ptr<StoreTransaction> snapshot = store.BeginSnapshot();
    std::optional<Stocktaking> latest = store.Stocktaking().Latest();
    if (!latest)
        throw Exception(QStringLiteral("В каталоге ещё не было ни одной проверки фонда; отчёт не записан."));
    StocktakingOutcome outcome = checked(store, std::move(*latest));
    snapshot->Commit();
    return outcome;
}

StocktakingOutcome FinishStocktaking(CatalogueStore &store, const QDate &finished)
{
    const std::unique_ptr<StoreTransaction> transaction = store.Begin();
    StocktakingStore &stocktakings = store.Stocktaking();
    // Marked first, so that every scan stored before the mark is read below and none after it.
    const qint64 id = stocktakings.Finish(finished);
    std::optional<Stocktaking> latest = stocktakings.Latest();
    if (!latest || latest->id != id)
        throw Exception(NoStocktakingText());
    StocktakingOutcome outcome = checked(store, std::move(*latest));
    stocktakings.MarkChecked(outcome.result.found, finished);
    transaction->Commit();
    return outcome;
}

StocktakingSession::StocktakingSession(CatalogueStore &store) : store_(store)
{
    const std::unique_ptr<StoreTransaction> snapshot = store.BeginSnapshot();
    stocktaking_ = StocktakingInProgress(store);
    accounts_ = std::make_shared<const AccountsSnapshot>(ReadAccountsInTransaction(store));
    QSet<qint64> onLoan = copiesOnLoan(store);
    snapshot->Commit();
    check_ = std::make_unique<StocktakingCheck>(*accounts_, stocktaking_.scope, std::move(onLoan));
    for (const Copy &copy : accounts_->copies)
        expected_ += check_->Expected(copy) ? 1 : 0;
    // The scans so far are answered once, silently, so that a copy found before is known.
    ReadNew();
}

std::vector<StocktakingSession::Answer> StocktakingSession::Take(const std::vector<StocktakingScan> &scans)
{
    {
        const std::unique_ptr<StoreTransaction> transaction = store_.Begin();
        store_.Stocktaking().AddScans(stocktaking_.id, scans);
        transaction->Commit();
    }
    return ReadNew();
}

std::vector<StocktakingSession::Answer> StocktakingSession::ReadNew()
{
    std::vector<Answer> answers;
    for (StoredScan &stored : store_.Stocktaking().ScansAfter(stocktaking_.id, lastRow_)) {
        lastRow_ = stored.row;
        ++scans_;
        ScanAnswer answer = check_->Scan(stored.scan);
        answers.push_back({std::move(stored.scan), std::move(answer)});
    }
    return answers;
}

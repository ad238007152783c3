#include "StoredStocktaking.h"

#include "CatalogueStore.h"
#include "StocktakingStore.h"
#include "StoredAccounts.h"
#include "platform/failure/Exception.h"

namespace {

// The outcomes of `stocktaking` over the accounts as the caller's transaction reads them.
StocktakingOutcome checked(CatalogueStore &store, Stocktaking stocktaking)
{
    StocktakingOutcome outcome;
    outcome.accounts = std::make_shared<const AccountsSnapshot>(ReadAccountsInTransaction(store));
    outcome.stocktaking = std::move(stocktaking);
    outcome.result = CheckStocktaking(*outcome.accounts, outcome.stocktaking);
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
    stocktaking.scans.insert(stocktaking.scans.end(), scans.begin(), scans.end());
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

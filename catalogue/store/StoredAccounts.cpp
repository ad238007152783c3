#include "StoredAccounts.h"

#include "CatalogueStore.h"
#include "catalogue/CatalogueSchema.h"
#include "platform/failure/Exception.h"

#include <QSet>

namespace {

// Main's author and title, as the registers print them.
// The registers name a book by its whole author and title where Main's columns had to cut them.
RegisterBook registerBookOf(const CatalogueBook &book)
{
    const BookFields fields = WithWholeValues(book.fields, book.fuller);
    return {book.key,
            BookValue(fields, BookField::Author),
            BookValue(fields, BookField::Title),
            BookValue(fields, BookField::Year),
            BookValue(fields, BookField::Bbk),
            BookValue(fields, BookField::Isbn)};
}

// A row naming a book that another workstation deleted since the items were read.
void requireBooks(const AccountsSnapshot &snapshot, const std::vector<ReceiptItem> &items)
{
    QSet<qint64> keys;
    for (const RegisterBook &book : snapshot.books)
        keys.insert(book.key);
    QStringList missing;
    for (const ReceiptItem &item : items)
        if (!keys.contains(item.book))
            missing.append(QStringLiteral("строка %1: записи Key %2 больше нет в каталоге")
                               .arg(item.line)
                               .arg(item.book));
    if (!missing.isEmpty())
        throw Exception(QStringLiteral("Партия не принята, ничего не сохранено:\n") + missing.join(u'\n'));
}

} // namespace

AccountsSnapshot ReadAccountsInTransaction(CatalogueStore &store)
{
    AccountsSnapshot snapshot = store.Accounts().Read();
    store.Books().ReadEach([&](CatalogueBook &book) { snapshot.books.push_back(registerBookOf(book)); },
                           true);
    return snapshot;
}

AccountsSnapshot ReadAccounts(CatalogueStore &store)
{
    const std::unique_ptr<StoreTransaction> snapshot = store.BeginSnapshot();
    AccountsSnapshot accounts = ReadAccountsInTransaction(store);
    snapshot->Commit();
    return accounts;
}

PlannedReceipt StoreReceipt(CatalogueStore &store, const ReceiptHeader &header,
                            const std::vector<ReceiptItem> &items)
{
    return StoreReceipt(store, header, [&items](const AccountsSnapshot &) { return items; });
}

PlannedReceipt StoreReceipt(CatalogueStore &store, const ReceiptHeader &header,
                            const std::function<std::vector<ReceiptItem>(const AccountsSnapshot &)> &itemsOf)
{
    const std::unique_ptr<StoreTransaction> transaction = store.Begin();
    const AccountsSnapshot snapshot = ReadAccountsInTransaction(store);
    const std::vector<ReceiptItem> items = itemsOf(snapshot);
    requireBooks(snapshot, items);
    PlannedReceipt receipt = PlanReceipt(snapshot, header, items);
    store.Accounts().WriteReceipt(receipt);
    transaction->Commit();
    return receipt;
}

Act StoreWriteOff(CatalogueStore &store, const WriteOffRequest &request)
{
    const std::unique_ptr<StoreTransaction> transaction = store.Begin();
    const Act act = PlanWriteOff(ReadAccountsInTransaction(store), request);
    store.Accounts().WriteAct(act);
    transaction->Commit();
    return act;
}

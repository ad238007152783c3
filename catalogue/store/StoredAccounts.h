#pragma once
// The accounts read from and stored in a catalogue store: a snapshot read in one snapshot
// transaction, and a receipt or write-off worked out from what the catalogue holds inside the
// store's write transaction, so that what the plan was made from stays true until it is stored.

#include "catalogue/accounts/Accounts.h"
#include "catalogue/accounts/AccountsRules.h"

#include <functional>

class CatalogueStore;

// The books (every one of the catalogue, for finding them by ISBN and printing the copies'),
// batches, copies, acts and replacements at one moment.
AccountsSnapshot ReadAccounts(CatalogueStore &store);
// The same inside a transaction the caller has open (a write transaction that must see what it
// then stores upon).
AccountsSnapshot ReadAccountsInTransaction(CatalogueStore &store);

// Receives a delivery: plans it over the accounts as they stand inside the write transaction
// and stores it whole. Throws Exception (nothing stored) for what PlanReceipt refuses, a book
// deleted meanwhile, or the database's refusal.
PlannedReceipt StoreReceipt(CatalogueStore &store, const ReceiptHeader &header,
                            const std::vector<ReceiptItem> &items);
// The same for items found from the accounts as they stand inside the write transaction, which
// are read once for both: `itemsOf` finds the books of the items file in them (and may throw,
// nothing then stored).
PlannedReceipt StoreReceipt(CatalogueStore &store, const ReceiptHeader &header,
                            const std::function<std::vector<ReceiptItem>(const AccountsSnapshot &)> &itemsOf);

// Writes off the copies asked for, as StoreReceipt stores a receipt.
Act StoreWriteOff(CatalogueStore &store, const WriteOffRequest &request);

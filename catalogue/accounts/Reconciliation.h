#pragma once
// The check of the accounts: every copy in exactly one batch of its fund and of a known book;
// every written-off copy in exactly one act, and marked with it; inventory numbers and barcodes
// unique; each replacement standing for a copy written off as lost; each batch and act still
// holding the totals it was entered with; and for every year and fund, КСУ part 3's end equal
// to its start plus part 1 less part 2 as they were entered, in copies and in kopecks, on and
// off the balance.

#include "Accounts.h"

#include <QStringList>

// One Russian line per finding, naming the copy, batch, act or year; empty when all reconciles.
QStringList ReconcileAccounts(const AccountsSnapshot &snapshot);

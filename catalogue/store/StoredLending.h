#pragma once
// The readers and loans of one catalogue carried into another (a backup, a copy, a restore):
// inside the caller's transaction of the catalogue they go into.

#include "LendingStore.h"

// Stores every reader of `readers` and loan of `loans` into `into`, which holds no reader yet:
// each reader gets an id of that catalogue and each loan follows its reader. Throws
// EDatabaseError, in Russian, when `into` holds readers already, when a loan names a reader
// who is not among `readers`, or when the database refuses a row (a loan's copy missing).
void CarryLending(const std::vector<Reader> &readers, const std::vector<Loan> &loans, LendingStore &into);

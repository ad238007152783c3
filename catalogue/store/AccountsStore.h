#pragma once
// The books of account as the store keeps them: batches, copies, acts with the copies they
// wrote off, and replacements, in tables of their own beside Main (Batches, Copies, Acts,
// ActCopies, Replacements) keyed to Main's Key. A catalogue that has never received a copy has
// none of them and reads as empty accounts; the first receipt makes them. Nothing is ever
// deleted from them: a copy leaves by an act, and then only its act's mark is set.
//
// The part reads and writes inside the store's transactions; StoredAccounts.h beside it
// puts a plan's reading, working out and storing into one of them.

#include "catalogue/accounts/Accounts.h"
#include "catalogue/accounts/AccountsRules.h"

class AccountsStore {
public:
    virtual ~AccountsStore() = default;

    // Whether the catalogue has the tables of the accounts yet.
    virtual bool HasAccounts() = 0;
    // Whether this connection may read the whole accounts (on a server a reader sees only the
    // copies).
    virtual bool MayReadAccounts() = 0;
    // The batches, copies, acts and replacements (not the books), inside the caller's
    // transaction; empty where the catalogue has no accounts.
    virtual AccountsSnapshot Read() = 0;
    // Stores the batch, its copies and replacements of a planned receipt, making the tables
    // where there are none. Throws EDatabaseError, in Russian, when the database refuses a number
    // another workstation has just given (then try again) or any other row.
    virtual void WriteReceipt(const PlannedReceipt &receipt) = 0;
    // Stores the act with its list of copies and marks each copy with it. Throws EDatabaseError
    // when a copy is gone or written off already, or the act's number was just taken.
    virtual void WriteAct(const Act &act) = 0;
    // Stores every batch, act, copy (with its act's mark) and replacement of `accounts` as they
    // are, into a catalogue that has none yet: the copy of a whole catalogue, its books under
    // the same keys.
    virtual void WriteAll(const AccountsSnapshot &accounts) = 0;
    // Changes where a copy stands and its note. Throws EDatabaseError for an unknown copy.
    virtual void WriteCopyPlace(qint64 inventory, const QString &place, const QString &note) = 0;
};

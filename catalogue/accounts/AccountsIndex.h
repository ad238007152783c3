#pragma once
// Lookups into a snapshot by the keys the accounts refer to each other by: a book by its Key, a
// batch by its id, a copy by its inventory number, an act by its number. Built once per
// register or check; it points into the snapshot, which must outlive it.

#include "Accounts.h"

#include <QHash>

class AccountsIndex {
public:
    explicit AccountsIndex(const AccountsSnapshot &snapshot);

    const AccountsSnapshot &Snapshot() const { return snapshot_; }
    // Null when the snapshot has none by that key (the first one where there are several).
    const RegisterBook *Book(qint64 key) const { return books_.value(key); }
    const Batch *BatchOf(qint64 id) const { return batches_.value(id); }
    const Copy *CopyOf(qint64 inventory) const { return copies_.value(inventory); }
    const Act *ActOf(qint64 number) const { return acts_.value(number); }

    // The date a copy came in (its batch's date) and left (its act's date); null when unknown or
    // still held.
    QDate Received(const Copy &copy) const;
    QDate WrittenOff(const Copy &copy) const;

private:
    const AccountsSnapshot &snapshot_;
    QHash<qint64, const RegisterBook *> books_;
    QHash<qint64, const Batch *> batches_;
    QHash<qint64, const Copy *> copies_;
    QHash<qint64, const Act *> acts_;
};

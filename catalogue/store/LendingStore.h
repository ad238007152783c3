#pragma once
// The readers and their loans as the store keeps them: tables Readers and Loans beside the
// books of account, a loan naming its copy by inventory number and its reader by id. They are
// personal data: on a server only the librarian reads or changes them (the reader role and its
// backups see neither), and a file written with them is readable by its owner only. A
// catalogue that has never had a reader has neither table and reads as no readers and no
// loans; the first reader stored makes them.
//
// The part reads and writes inside the store's transactions, as the accounts do: a loan stored
// between Begin() and Commit() goes with whatever else was written there.

#include "catalogue/lending/Reader.h"

#include <vector>

class LendingStore {
public:
    virtual ~LendingStore() = default;

    // Whether the catalogue has the tables of lending yet.
    virtual bool HasLending() = 0;
    // Whether this connection may read and change readers and loans (on a server, the
    // librarian only).
    virtual bool MayLend() = 0;

    // Every reader, in id order; none where the catalogue has no lending tables. A role that
    // may not lend (MayLend) is refused, here and below, with EDatabaseError in Russian.
    virtual std::vector<Reader> Readers() = 0;
    // Every loan of the history, in id order; none where the catalogue has no lending tables.
    virtual std::vector<Loan> Loans() = 0;

    // Stores new readers (id 0, each with its card) and returns them with the ids given, in the
    // order given; makes the tables where there are none. Throws EDatabaseError, in Russian,
    // when a card is another reader's.
    virtual std::vector<Reader> AddReaders(const std::vector<Reader> &readers) = 0;
    // Stores a reader's changed values (by id): names, group, category, card, year of birth,
    // note, the day they left. Throws EDatabaseError for an unknown reader or a card taken.
    virtual void WriteReader(const Reader &reader) = 0;
    // Deletes a reader whom no loan names (DeleteRefusal says when that is). Throws
    // EDatabaseError when a loan names them, or for an unknown reader.
    virtual void DeleteReader(qint64 id) = 0;

    // Holds the reader's row until the store's transaction ends (call it after Begin(), before
    // reading what the decision rests on): a second workstation lending to the same reader waits
    // here, then decides over the loans this one stored, so that the two cannot both pass the
    // limit. A file's write transaction holds the whole file already. Returns the ids of the
    // loans out to the reader now, ascending, as read under the lock. Throws EDatabaseError, in
    // Russian, for an unknown reader.
    virtual std::vector<qint64> LockReader(qint64 id) = 0;

    // Stores a new loan (id 0) and returns its id. Throws EDatabaseError, in Russian, when the
    // copy is out already (another workstation lent it meanwhile), or the copy or the reader is
    // unknown.
    virtual qint64 AddLoan(const Loan &loan) = 0;
    // Stores the loans of a whole history carried from another catalogue (id 0 each, their
    // readers and copies stored already), as AddLoan would one by one; a backend may do it in
    // fewer statements. Throws EDatabaseError for a loan the database refuses.
    virtual void AddLoans(const std::vector<Loan> &loans)
    {
        for (const Loan &loan : loans)
            AddLoan(loan);
    }
    // Stores a loan's return (by id): its return day and note. Throws EDatabaseError for an
    // unknown loan or one returned already.
    virtual void WriteReturn(const Loan &loan) = 0;
};

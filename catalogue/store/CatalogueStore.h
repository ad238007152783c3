#pragma once
// One catalogue as the catalogue's code asks for it, a file or a server alike: its parts (the
// books of Main, the fuller records of Details, a writer of many records) reached from one
// opened store and working in its one transaction. The file backend (FileCatalogueStore.cpp,
// FileBulkWriter.cpp) and the server backend (ServerCatalogueStore.cpp, ServerBulkWriter.cpp)
// are the only places that speak their engine's SQL; nothing above them asks which it has.
//
// A table is added as one more part: an interface of its own beside BookTable (say
// AccountsStore, in its own header here), one implementation in the file backend and one in the
// server backend, and a member function of CatalogueStore that hands it out. The part runs its
// statements on the store's connection, so whatever it writes between Begin() and Commit()
// goes with the books written there, all or nothing.

#include "AccountsStore.h"
#include "BulkWriter.h"
#include "CatalogueBook.h"
#include "LendingStore.h"
#include "catalogue/description/FullerRecord.h"

#include <QStringList>
#include <functional>
#include <memory>
#include <vector>

class CatalogueAddress;
class FederalListStore;
class StocktakingStore;
class TADOConnection;

// The books of the table Main.
class BookTable {
public:
    virtual ~BookTable() = default;
    // The books from `key` on, in key order, or with `exactly` the book `key` alone; each with
    // its fuller record (empty where the catalogue has no Details yet).
    virtual std::vector<CatalogueBook> ReadFrom(qint64 key, bool exactly) = 0;
    // Every book in key order, each handed to `take` as the database sends it (its values
    // `take`'s to keep), so that a large catalogue is never held whole; with `withFuller` false, without
    // reading its fuller record.
    virtual void ReadEach(const std::function<void(CatalogueBook &)> &take, bool withFuller = true) = 0;
    virtual qint64 Count() = 0;
    // Every non-empty value of book column `column` (0 for УДК ... 7 for ISBN).
    virtual QStringList ColumnValues(int column) = 0;
    // The largest key, 0 for an empty catalogue.
    virtual qint64 LargestKey() = 0;
};

// The fuller records of the table Details, one per book.
class FullerRecordTable {
public:
    virtual ~FullerRecordTable() = default;
    // The fuller record of the book `key`; empty when it has none or the catalogue no Details.
    virtual FullerRecord Read(qint64 key) = 0;
    // Stores the fuller record of the book `key` as it is (an empty one removes its row),
    // inside the store's transaction; a catalogue without Details gets the table. Throws
    // EDatabaseError with the database's refusal, or when the book is not there.
    virtual void Write(qint64 key, const FullerRecord &record) = 0;
};

// The store's transaction: every part's statements between its beginning and Commit() are
// stored together; destroyed uncommitted, it rolls them back.
class StoreTransaction {
public:
    virtual ~StoreTransaction() = default;
    virtual void Commit() = 0;
};

class CatalogueStore {
public:
    virtual ~CatalogueStore() = default;

    virtual BookTable &Books() = 0;
    virtual FullerRecordTable &FullerRecords() = 0;
    // The books of account: batches, copies, acts (AccountsStore.h).
    virtual AccountsStore &Accounts() = 0;
    // The versions of the Federal list, the decisions on its candidates and the journal of checks.
    virtual FederalListStore &FederalList() = 0;
    // The stocktakings: the one in progress, its scans, and its finishing (StocktakingStore.h).
    virtual StocktakingStore &Stocktaking() = 0;
    // The readers and their loans (LendingStore.h).
    virtual LendingStore &Lending() = 0;

    // Begins a transaction that holds the catalogue's write lock until it ends (a file's BEGIN
    // IMMEDIATE), so what was read inside it stays true until the writes are stored.
    virtual std::unique_ptr<StoreTransaction> Begin() = 0;
    // Begins a transaction in which every part reads the catalogue as it stood at one moment
    // (a file's read transaction; on a server REPEATABLE READ, READ ONLY), for the exports and
    // the check.
    virtual std::unique_ptr<StoreTransaction> BeginSnapshot() = 0;
    // A writer of many records, in transactions of this store.
    virtual std::unique_ptr<BulkWriter> OpenBulkWriter() = 0;

    // Whether the catalogue has its table Main, and whether this connection may add to it.
    virtual bool HasCatalogue() = 0;
    virtual bool MayAddRecords() = 0;
    // The findings of the file's own integrity check; none when it is sound, and none on a
    // server, which keeps its tables sound itself.
    virtual QStringList IntegrityFindings() = 0;
    // Who is connected to which database, for texts about a server; empty for a file.
    virtual QString UserName() const = 0;
    virtual QString DatabaseName() const = 0;
};

// The store over an open connection of the program or the tool, which it outlives.
std::unique_ptr<CatalogueStore> OpenCatalogueStore(TADOConnection &connection);

// The catalogue at `address` on a connection of its own, for the tool's long work: a file
// opened as the program opens it (refusing what the program would refuse, with its text), a
// server with no limit on a statement and locks waited for 10 s.
std::unique_ptr<CatalogueStore> OpenCatalogueStore(const CatalogueAddress &address);

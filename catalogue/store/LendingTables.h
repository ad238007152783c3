#pragma once
// The statements of lending, built alike for both engines from the engine's quoting, its
// parameter marks and its way of writing a date as ISO text; each backend only runs them and
// says whether the last refusal was a unique index's.

#include "LendingStore.h"

#include <functional>
#include <optional>

using LendingRow = std::function<std::optional<QString>(int column)>;
using LendingValues = std::vector<std::optional<QByteArray>>;

// What a backend lends the shared statements.
struct LendingEngine {
    std::function<QString(const QString &name)> quote;
    std::function<QString(int number)> mark; // the parameter `number` (from 1)
    std::function<QString(const QString &column)> dateText;
    // What ends a SELECT that holds the rows it reads until the transaction ends; empty where
    // the transaction holds the whole database.
    QString forUpdate;
    // Runs a statement with its values, handing each row of its answer to `row`; returns the
    // rows it changed.
    std::function<int(const QString &sql, const LendingValues &values,
                      const std::function<void(const LendingRow &)> &row)>
        run;
    // Whether the statement that failed last was refused by a unique index.
    std::function<bool()> failedOnUnique;
};

// The lending part over an engine's statements: a backend gives the engine and says whether its
// tables are there for this connection (refusing a role without the right) and makes them.
class EngineLending : public LendingStore {
public:
    std::vector<Reader> Readers() override;
    std::vector<Loan> Loans() override;
    std::vector<Reader> AddReaders(const std::vector<Reader> &readers) override;
    void WriteReader(const Reader &reader) override;
    void DeleteReader(qint64 id) override;
    std::vector<qint64> LockReader(qint64 id) override;
    qint64 AddLoan(const Loan &loan) override;
    void AddLoans(const std::vector<Loan> &loans) override;
    void WriteReturn(const Loan &loan) override;

protected:
    // Whether there are tables to read; throws EDatabaseError, in Russian, for a role that may
    // not read them.
    virtual bool Readable() = 0;
    // Makes the tables where they are missing; throws EDatabaseError, in Russian, where the
    // role may not make them or may not change readers and loans.
    virtual void RequireTables() = 0;

    LendingEngine engine_;
};

// The card as the database compares it, and the lending desk looks it up: as a scanner in the
// Russian keyboard layout would have sent it, letter case ignored.
QString CardKey(const QString &card);

std::vector<Reader> ReadReaderRows(const LendingEngine &engine);
std::vector<Loan> ReadLoanRows(const LendingEngine &engine);
std::vector<Reader> AddReaderRows(const LendingEngine &engine, const std::vector<Reader> &readers);
void WriteReaderRow(const LendingEngine &engine, const Reader &reader);
void DeleteReaderRow(const LendingEngine &engine, qint64 id);
std::vector<qint64> LockReaderRow(const LendingEngine &engine, qint64 id);
qint64 AddLoanRow(const LendingEngine &engine, const Loan &loan);
// Many loans in statements of several rows each, the database alone checking them.
void AddLoanRows(const LendingEngine &engine, const std::vector<Loan> &loans);
void WriteReturnRow(const LendingEngine &engine, const Loan &loan);

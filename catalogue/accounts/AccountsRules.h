#pragma once
// The rules by which copies come and go: the numbers a new batch, its copies and a new act get,
// and the refusals of a receipt or write-off that would break the accounts. Each plan is worked
// out from a snapshot and stored by the store whole, in one transaction, or not at all; nothing
// already in the accounts is changed but the write-off mark of the copies an act takes.

#include "Accounts.h"

#include <QStringList>

// The highest inventory number ever given (0 for none); the next copy gets a higher one.
qint64 HighestInventoryNumber(const AccountsSnapshot &snapshot);
// The number the first copy of a new batch gets: one past the highest given, or `requested`
// when a receipt sets it (to go on from a library's paper inventory book). Throws Exception when
// `requested` is not above every number given so far.
qint64 FirstInventoryNumber(const AccountsSnapshot &snapshot, std::optional<qint64> requested);
// A copy's barcode unless the librarian gives another: the inventory number's digits.
QString DefaultBarcode(qint64 inventory);
// The КСУ part 1 record number of the next batch of `year` in `fund`: from 1 in every year.
int NextKsuRecord(const AccountsSnapshot &snapshot, int year, Fund fund);
// The next act's number: acts are numbered on across years.
qint64 NextActNumber(const AccountsSnapshot &snapshot);

// One row of a delivery: so many copies of one book at one price.
struct ReceiptItem {
    int line = 0; // of the items file, for messages
    qint64 book = 0;
    int count = 0;
    Money price;
    QString place;
    // A copy given instead of a lost one: the lost copy's inventory number (written off for
    // утрата) and the reader who brought the new one, for the register of replacements.
    std::optional<qint64> replaces;
    QString reader;
};

struct ReceiptHeader {
    QDate date;
    QString source;
    QString document;
    Fund fund = Fund::Main;
    bool onBalance = true;
    std::optional<qint64> firstInventory;
};

// The inventory numbers one row of the items file got.
struct NumberedItem {
    int line = 0;
    qint64 first = 0, last = 0;
};

struct PlannedReceipt {
    Batch batch;              // its id the next one free in the snapshot
    std::vector<Copy> copies; // in inventory order
    std::vector<NumberedItem> items;
    std::vector<Replacement> replacements;
};

// The batch and copies a delivery adds. Throws Exception (nothing planned) for a missing date or
// source, no items, a first inventory number that is not above every number given, or an item
// given instead of a copy that was not lost (not written off for утрата, or replaced already)
// or of more than one copy.
PlannedReceipt PlanReceipt(const AccountsSnapshot &snapshot, const ReceiptHeader &header,
                           const std::vector<ReceiptItem> &items);

struct WriteOffRequest {
    QDate date;
    WriteOffReason reason = WriteOffReason::WornOut;
    std::vector<qint64> inventories;
    QString note;
};

// The act that writes off the copies asked for; the store marks each of them with its number.
// Throws Exception listing every copy that cannot go (unknown, written off already, named
// twice, received after the act's date), and then nothing is planned.
Act PlanWriteOff(const AccountsSnapshot &snapshot, const WriteOffRequest &request);

#pragma once
// The accounts of a library's copies as plain values: the books they belong to, the batches
// they came in, the copies themselves and the acts that wrote them off. A snapshot holds all of
// them at one moment (the store reads it in one transaction); every register is computed from
// it, so the registers always agree with each other. Nothing in the accounts is ever removed:
// a copy leaves by an act and stays in the snapshot.

#include "Fund.h"
#include "Money.h"
#include "WriteOffReason.h"

#include <QDate>
#include <QString>
#include <optional>
#include <vector>

// What a register prints of a copy's book (Main, with the whole author and title from the
// fuller record where Main's column cut them).
struct RegisterBook {
    qint64 key = 0;
    QString author, title, year, bbk, isbn;
};

// Copies and their sums on and off the balance: a КСУ line, a total, a state of the fund.
struct CopyTotals {
    qint64 copiesOnBalance = 0, copiesOffBalance = 0;
    Money sumOnBalance, sumOffBalance;

    qint64 Copies() const { return copiesOnBalance + copiesOffBalance; }
    Money Sum() const { return sumOnBalance + sumOffBalance; }
    void Add(Money price, bool onBalance, qint64 times = 1);
    CopyTotals &operator+=(const CopyTotals &other);
    CopyTotals operator+(const CopyTotals &other) const;
    CopyTotals operator-(const CopyTotals &other) const;
    bool operator==(const CopyTotals &) const = default;
};

// One accompanying document's delivery: a record of КСУ part 1. `recorded` is what the record
// said when the batch was entered, kept so that a later change to its copies is found.
struct Batch {
    qint64 id = 0;
    QDate date;
    QString source;   // поставщик, дар, взамен утерянных, …
    QString document; // накладная № …, or empty where an акт приёма was drawn up
    Fund fund = Fund::Main;
    int record = 0; // № записи КСУ: from 1 in every year, per fund
    CopyTotals recorded;
};

// One copy on the shelf, for ever: it keeps its inventory number after it is written off.
struct Copy {
    qint64 inventory = 0; // unique in the catalogue, never given again
    QString barcode;      // by default the inventory number's digits
    qint64 book = 0;      // Main's Key
    qint64 batch = 0;     // Batch::id
    Money price;
    bool onBalance = true;
    Fund fund = Fund::Main;
    QString place;             // абонемент, читальный зал, …
    QDate checked;             // the last stocktaking that found it; null when never
    std::optional<qint64> act; // the act that wrote it off
    QString note;
};

// An act of write-off: its number runs on across years. `copies` lists the inventory numbers
// it wrote off; `recorded` is what the КСУ part 2 line said when it was entered. The list and
// each copy's `act` say the same thing twice on purpose, as the act's paper list and the mark in
// the inventory book do: the check finds where they part.
struct Act {
    qint64 number = 0;
    QDate date;
    WriteOffReason reason = WriteOffReason::WornOut;
    std::vector<qint64> copies;
    CopyTotals recorded;
    QString note;
};

// A copy received instead of a lost one: the lost copy (written off for утрата) and the copy
// that came in its place, in a batch "взамен утерянных", with the reader who brought it.
struct Replacement {
    qint64 lost = 0;     // inventory number
    qint64 received = 0; // inventory number
    QString reader;
};

struct AccountsSnapshot {
    std::vector<RegisterBook> books;
    std::vector<Batch> batches;
    std::vector<Copy> copies;
    std::vector<Act> acts;
    std::vector<Replacement> replacements;
};

// "Пушкин А. С. Евгений Онегин": author and title as one column of a register.
QString AuthorAndTitle(const RegisterBook &book);
// "12.03.2027"; empty for a null date.
QString RegisterDate(const QDate &date);

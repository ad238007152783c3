#pragma once
// An act of write-off as it is printed: its list of copies (№ п/п, inventory number, author and
// title, year, price) and its total in figures and in words.

#include "Accounts.h"

struct ActListLine {
    int position = 0;
    qint64 inventory = 0;
    QString authorAndTitle;
    QString year;
    Money price;
};

struct ActRegister {
    qint64 number = 0;
    QDate date;
    WriteOffReason reason = WriteOffReason::WornOut;
    QString note;
    std::vector<ActListLine> lines; // in inventory order
    CopyTotals total;
    QString totalInWords; // of the whole sum, on and off the balance
};

// Throws Exception when the snapshot has no act of that number.
ActRegister BuildActRegister(const AccountsSnapshot &snapshot, qint64 number);

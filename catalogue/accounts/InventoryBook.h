#pragma once
// The инвентарная книга: one line per copy of a fund in inventory order, with the usual columns.
// A further copy of the title of the line above, in the same batch, is marked so: the printed
// book puts a ditto mark in its columns but the inventory number and the price.

#include "Accounts.h"

struct InventoryLine {
    QDate date; // of the batch's entry
    qint64 inventory = 0;
    QDate checked;
    QString authorAndTitle;
    QString year;
    Money price;
    int ksuRecord = 0;
    QString writeOff; // "акт № 5 от 12.03.2027", empty while held
    QString note;
    bool sameTitleAsAbove = false;
};

struct InventoryRange {
    qint64 from = 0; // 0: from the first
    qint64 to = 0;   // 0: to the last
};

std::vector<InventoryLine> BuildInventoryBook(const AccountsSnapshot &snapshot, Fund fund,
                                              InventoryRange range = {});

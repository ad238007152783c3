#pragma once
// The register of books received instead of lost ones: for each replacement, the date the new
// copy came in, the reader, the lost copy and the copy received, each with inventory number,
// author and title, year and price.

#include "Accounts.h"

struct ReplacedCopy {
    qint64 inventory = 0;
    QString authorAndTitle;
    QString year;
    Money price;
};

struct ReplacementLine {
    QDate date;
    QString reader;
    ReplacedCopy lost, received;
};

// The replacements whose received copy came in `year` (all when 0), by date.
std::vector<ReplacementLine> BuildReplacementRegister(const AccountsSnapshot &snapshot, int year = 0);

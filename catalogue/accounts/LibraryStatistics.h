#pragma once
// The library rows of a year's statistics (the school form and 6-НК): the fund in total and
// the parts of it the form asks for, each with the copies received, written off and held at the
// end of the year. Every row is a movement of the fund as КСУ part 3 computes it, so the two
// always agree.

#include "Accounts.h"

struct StatisticsRow {
    QString name;
    qint64 received = 0, writtenOff = 0, held = 0;
};

std::vector<StatisticsRow> BuildStatistics(const AccountsSnapshot &snapshot, int year);

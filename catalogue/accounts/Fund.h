#pragma once
// The two funds a school library keeps apart, each with its own book of summary accounting:
// the main fund and the textbooks.

#include <QString>

enum class Fund { Main, Textbooks };

// "основной", "учебный": as the registers and the copies' list name the fund.
QString FundName(Fund fund);

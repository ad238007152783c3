#pragma once
// The книга суммарного учёта of one year and fund, computed from a snapshot: part 1 one line per
// batch of the year with its totals and its copies by content, part 2 one line per act that
// took copies of the fund in the year, part 3 the movement of the fund in the year.

#include "ContentSections.h"
#include "FundMovement.h"

struct ReceiptLine {
    int record = 0;
    QDate date;
    QString source, document;
    CopyTotals totals;
    ContentCounts content;
};

struct WriteOffLine {
    qint64 act = 0;
    QDate date;
    WriteOffReason reason = WriteOffReason::WornOut;
    CopyTotals totals;
    ContentCounts content;
};

struct SummaryBook {
    int year = 0;
    Fund fund = Fund::Main;
    std::vector<ReceiptLine> receipts; // by record number
    CopyTotals receivedTotal;
    ContentCounts receivedContent;
    std::vector<WriteOffLine> writeOffs; // by act number
    CopyTotals writtenOffTotal;
    ContentCounts writtenOffContent;
    std::array<CopyTotals, std::size(kWriteOffReasons)> writtenOffByReason;
    FundMovement movement;
};

SummaryBook BuildSummaryBook(const AccountsSnapshot &snapshot, int year, Fund fund);

#pragma once
// A book a reader lost and replaced by another: the lost copy leaves by an act (утрата), the
// new one comes in a batch "взамен утерянных" with the pair noted for the replacement register,
// and the loan of the lost copy is closed. The accounts' own rules (PlanWriteOff, PlanReceipt)
// number and check both; this only puts the request together. The store writes all three in one
// transaction, the act first.

#include "LendingIndex.h"
#include "catalogue/accounts/AccountsRules.h"

struct LostBookRequest {
    QDate date;
    qint64 lost = 0;  // the lost copy's inventory number; it must be out to the reader
    qint64 book = 0;  // Main's Key of the book brought instead
    Money price;      // the new copy's price
    QString place;    // where the new copy will stand; the lost one's place when empty
    QString document; // акт приёма, or empty
};

struct LostBookPlan {
    Act writeOff;           // the act of утрата of the lost copy
    PlannedReceipt receipt; // its batch, the new copy, and the replacement
    Loan closedLoan;        // the lost copy's loan, returned on the day, with a note
};

// Throws Exception (nothing planned) when the lost copy is unknown or not out, or when the
// accounts' rules refuse the act or the receipt.
LostBookPlan PlanLostBook(const LendingIndex &index, const LostBookRequest &request);

inline const QString kReplacementSource = QStringLiteral("взамен утерянных");

/*
 * Plans the exchange of a lost copy for another book as three records that agree with each other:
 * the act, the receipt and the closed loan. They are built in that order because each needs a
 * number from the one before, and all of it happens on copies, so the index and its snapshot stay
 * unchanged.
 */
#include "LostBook.h"

#include "platform/failure/Exception.h"

LostBookPlan PlanLostBook(const LendingIndex &index, const LostBookRequest &request)
{
    const Copy *lost = index.CopyOf(request.lost);
    if (!lost)
        throw Exception(
            QStringLiteral("Экземпляра инв. № %1 нет в каталоге. Ничего не сохранено.").arg(request.lost));
    const Loan *loan = index.OpenLoanOf(request.lost);
    if (!loan)
        throw Exception(QStringLiteral("Экземпляр инв. № %1 не выдан: утерянной можно считать только книгу, "
                                       "выданную читателю. Ничего не сохранено.")
                            .arg(request.lost));
    const Reader *reader = index.ReaderOf(loan->reader);

    LostBookPlan plan;
    plan.writeOff = PlanWriteOff(index.Snapshot().accounts,
                                 {request.date,
                                  WriteOffReason::Lost,
                                  {request.lost},
                                  QStringLiteral("утрачен читателем, взамен принята другая книга")});

    // The receipt is planned on the accounts as they will be once the act is stored, since the
    // accounts accept a replacement only of a copy written off as lost.
    AccountsSnapshot afterAct = index.Snapshot().accounts;
    // The act goes both into the list of acts and onto the copy itself, so that the two agree when
    // the receipt is planned.
    afterAct.acts.push_back(plan.writeOff);
    for (Copy &copy : afterAct.copies)
        if (copy.inventory == request.lost)
            copy.act = plan.writeOff.number;
    ReceiptHeader header;
    header.date = request.date;
    header.source = kReplacementSource;
    header.document = request.document;
    // The new copy takes over the fund and the balance status of the lost one, not values from the
    // request.
    header.fund = lost->fund;
    header.onBalance = lost->onBalance;
    ReceiptItem item;
    item.line = 1;
    item.book = request.book;
    item.count = 1;
    item.price = request.price;
    // Trimming only tests for a blank place; a place that was given is passed on as typed.
    item.place = request.place.trimmed().isEmpty() ? lost->place : request.place;
    item.replaces = request.lost;
    // An empty name when the loan's reader is not found, which does not stop the plan.
    item.reader = reader ? FullName(*reader) : QString();
    plan.receipt = PlanReceipt(afterAct, header, {item});

    plan.closedLoan = *loan;
    plan.closedLoan.returned = request.date;
    // Needs the new copy's inventory number, which exists only once the receipt is planned.
    const QString note =
        QStringLiteral("утрачен; взамен принят инв. № %1").arg(plan.receipt.copies.front().inventory);
    // An earlier note is kept in front: "порвана" becomes "порвана; утрачен; взамен принят инв. №
    // 812" when the new copy is 812.
    plan.closedLoan.note =
        plan.closedLoan.note.isEmpty() ? note : plan.closedLoan.note + QStringLiteral("; ") + note;
    return plan;
}

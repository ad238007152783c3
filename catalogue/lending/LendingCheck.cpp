/*
 * Looks for contradictions in the snapshot behind the index and returns one Russian line for each,
 * the shared cards before the loans. Both passes walk the snapshot's vectors and build their own
 * hashes of first holders, because the index keeps one entry per card and per copy, so a duplicate
 * would be hidden there.
 */
#include "LendingCheck.h"

#include "catalogue/accounts/Accounts.h"

#include <QHash>

namespace {

// Falls back to the number because the loan being reported may itself name a reader who is not
// there.
QString readerText(const LendingIndex &index, qint64 id)
{
    const Reader *reader = index.ReaderOf(id);
    return reader ? ShortName(*reader) + QStringLiteral(" (билет ") + reader->card + u')'
                  : QStringLiteral("читатель № %1").arg(id);
}

QStringList sharedCards(const LendingIndex &index)
{
    QHash<QString, const Reader *> first;
    QStringList findings;
    for (const Reader &reader : index.Snapshot().readers) {
        const QString key = ScanKey(reader.card);
        // The first holder stays in the hash, so three readers with one card give two findings,
        // each against the first.
        if (const Reader *other = first.value(key))
            findings.append(QStringLiteral("билет %1 у двух читателей: %2 и %3")
                                .arg(reader.card, ShortName(*other), ShortName(reader)));
        else
            first.insert(key, &reader);
    }
    return findings;
}

QStringList loanFindings(const LendingIndex &index)
{
    QStringList findings;
    QHash<qint64, const Loan *> out;
    for (const Loan &loan : index.Snapshot().loans) {
        const QString issued = RegisterDate(loan.issued);
        if (!index.CopyOf(loan.copy))
            findings.append(
                QStringLiteral("выдача № %1 (%2, с %3) называет экземпляр инв. № %4, которого нет в "
                               "учёте")
                    .arg(loan.id)
                    .arg(readerText(index, loan.reader), issued)
                    .arg(loan.copy));
        if (!index.ReaderOf(loan.reader))
            findings.append(QStringLiteral("выдача № %1 экземпляра инв. № %2 (с %3) называет читателя № %4, "
                                           "которого нет")
                                .arg(loan.id)
                                .arg(loan.copy)
                                .arg(issued)
                                .arg(loan.reader));
        // Closed loans stop here: a copy may have many of them, and two loans clash only while
        // both are open.
        if (!loan.IsOut())
            continue;
        // Open loans 3, 5 and 9 of one copy are reported as 3 with 5 and 3 with 9.
        if (const Loan *other = out.value(loan.copy))
            findings.append(QStringLiteral("экземпляр инв. № %1 выдан дважды: %2 с %3 и %4 с %5")
                                .arg(loan.copy)
                                .arg(readerText(index, other->reader), RegisterDate(other->issued),
                                     readerText(index, loan.reader), issued));
        else
            out.insert(loan.copy, &loan);
    }
    return findings;
}

} // namespace

QStringList LendingFindings(const LendingIndex &index)
{
    return sharedCards(index) + loanFindings(index);
}

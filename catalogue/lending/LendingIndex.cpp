#include "LendingIndex.h"

#include "ScannedText.h"

#include <algorithm>

QString ScanKey(const QString &scanned)
{
    return ScannedBarcode(scanned).toUpper();
}

LendingIndex::LendingIndex(const LendingSnapshot &snapshot) : snapshot_(snapshot), accounts_(snapshot.accounts)
{
    byCard_.reserve(qsizetype(snapshot.readers.size()));
    readers_.reserve(qsizetype(snapshot.readers.size()));
    for (const Reader &reader : snapshot.readers) {
        byCard_.insert(ScanKey(reader.card), &reader);
        readers_.insert(reader.id, &reader);
    }
    byBarcode_.reserve(qsizetype(snapshot.accounts.copies.size()));
    for (const Copy &copy : snapshot.accounts.copies)
        if (!copy.barcode.isEmpty())
            byBarcode_.insert(ScanKey(copy.barcode), &copy);
    for (const Loan &loan : snapshot.loans)
        if (loan.IsOut())
            Apply(loan);
}

const Reader *LendingIndex::ReaderByCard(const QString &card) const
{
    return byCard_.value(ScanKey(card));
}

const Copy *LendingIndex::CopyByBarcode(const QString &barcode) const
{
    return byBarcode_.value(ScanKey(barcode));
}

std::vector<const Loan *> LendingIndex::OpenLoansOf(qint64 reader) const
{
    return openByReader_.value(reader);
}

void LendingIndex::Apply(const Loan &loan)
{
    std::vector<const Loan *> &readerLoans = openByReader_[loan.reader];
    const auto same = [&loan](const Loan *other) { return other->id == loan.id; };
    readerLoans.erase(std::remove_if(readerLoans.begin(), readerLoans.end(), same), readerLoans.end());
    if (const Loan *current = openByCopy_.value(loan.copy); current && current->id == loan.id)
        openByCopy_.remove(loan.copy);
    if (!loan.IsOut())
        return;
    openByCopy_.insert(loan.copy, &loan);
    readerLoans.push_back(&loan);
}

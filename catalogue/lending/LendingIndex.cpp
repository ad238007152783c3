/*
 * Keeps hash lookups over a snapshot it does not own. Readers and copies are indexed once in the
 * constructor; open loans go through Apply both there and after each later change, so one routine
 * maintains the two loan hashes together.
 */
#include "LendingIndex.h"

#include "catalogue/store/LendingTables.h"

#include <algorithm>

// The store's key of a card, so that the cards the desk tells apart are those the database does.
QString ScanKey(const QString &scanned)
{
    return CardKey(scanned);
}

LendingIndex::LendingIndex(const LendingSnapshot &snapshot)
    : snapshot_(snapshot), accounts_(snapshot.accounts)
{
    byCard_.reserve(qsizetype(snapshot.readers.size()));
    readers_.reserve(qsizetype(snapshot.readers.size()));
    for (const Reader &reader : snapshot.readers) {
        byCard_.insert(ScanKey(reader.card), &reader);
        readers_.insert(reader.id, &reader);
    }
    byBarcode_.reserve(qsizetype(snapshot.accounts.copies.size()));
    // Copies without a barcode are left out, or they would all share one key and the last would
    // answer for it.
    for (const Copy &copy : snapshot.accounts.copies)
        if (!copy.barcode.isEmpty())
            byBarcode_.insert(ScanKey(copy.barcode), &copy);
    for (size_t position = 0; position < snapshot.loans.size(); ++position)
        if (snapshot.loans[position].IsOut())
            Apply(position);
}

const Reader *LendingIndex::ReaderByCard(const QString &card) const
{
    return byCard_.value(ScanKey(card));
}

const Copy *LendingIndex::CopyByBarcode(const QString &barcode) const
{
    return byBarcode_.value(ScanKey(barcode));
}

const Loan *LendingIndex::OpenLoanOf(qint64 inventory) const
{
    // Searched with constFind because 0 is a valid place in the loans, and value() would give 0
    // for a copy that is in.
    const auto found = openByCopy_.constFind(inventory);
    return found == openByCopy_.cend() ? nullptr : &snapshot_.loans[*found];
}

std::vector<const Loan *> LendingIndex::OpenLoansOf(qint64 reader) const
{
    std::vector<const Loan *> loans;
    const auto found = openByReader_.constFind(reader);
    if (found == openByReader_.cend())
        return loans;
    loans.reserve(found->size());
    for (const size_t position : *found)
        loans.push_back(&snapshot_.loans[position]);
    return loans;
}

// Removes the place from both hashes first and adds it back only if the loan is out, so applying
// the same loan twice leaves no duplicate.
void LendingIndex::Apply(size_t position)
{
    const Loan &loan = snapshot_.loans[position];
    std::vector<size_t> &readerLoans = openByReader_[loan.reader];
    readerLoans.erase(std::remove(readerLoans.begin(), readerLoans.end(), position), readerLoans.end());
    // The entry goes only if it is this loan's: applying closed loan 4 again must not hide loan 9,
    // on which the copy is out now.
    if (const auto current = openByCopy_.constFind(loan.copy);
        current != openByCopy_.cend() && *current == position)
        openByCopy_.remove(loan.copy);
    if (!loan.IsOut())
        return;
    openByCopy_.insert(loan.copy, position);
    readerLoans.push_back(position);
}

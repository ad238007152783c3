#include "MemoryLendingStore.h"

#include "platform/failure/Exception.h"

#include <algorithm>

void MemoryLendingStore::requireFreeCard(const Reader &reader) const
{
    for (const Reader &other : readers_)
        if (other.id != reader.id && other.card.compare(reader.card, Qt::CaseInsensitive) == 0)
            throw EDatabaseError(QStringLiteral("Билет %1 уже у другого читателя.").arg(reader.card));
}

Reader *MemoryLendingStore::readerOf(qint64 id)
{
    const auto found =
        std::find_if(readers_.begin(), readers_.end(), [&](const Reader &r) { return r.id == id; });
    return found == readers_.end() ? nullptr : &*found;
}

std::vector<Reader> MemoryLendingStore::AddReaders(const std::vector<Reader> &readers)
{
    for (const Reader &reader : readers)
        requireFreeCard(reader);
    std::vector<Reader> added;
    qint64 next = readers_.empty() ? 1 : readers_.back().id + 1;
    for (Reader reader : readers) {
        reader.id = next++;
        requireFreeCard(reader);
        readers_.push_back(reader);
        added.push_back(reader);
    }
    return added;
}

void MemoryLendingStore::WriteReader(const Reader &reader)
{
    Reader *stored = readerOf(reader.id);
    if (!stored)
        throw EDatabaseError(QStringLiteral("Читателя № %1 нет.").arg(reader.id));
    requireFreeCard(reader);
    *stored = reader;
}

void MemoryLendingStore::DeleteReader(qint64 id)
{
    if (!readerOf(id))
        throw EDatabaseError(QStringLiteral("Читателя № %1 нет.").arg(id));
    if (std::any_of(loans_.begin(), loans_.end(), [&](const Loan &loan) { return loan.reader == id; }))
        throw EDatabaseError(QStringLiteral("Читателя № %1 называет выдача: он не удалён.").arg(id));
    readers_.erase(
        std::remove_if(readers_.begin(), readers_.end(), [&](const Reader &r) { return r.id == id; }),
        readers_.end());
}

std::vector<qint64> MemoryLendingStore::LockReader(qint64 id)
{
    if (!readerOf(id))
        throw EDatabaseError(QStringLiteral("Читателя № %1 нет.").arg(id));
    std::vector<qint64> out;
    for (const Loan &loan : loans_)
        if (loan.reader == id && loan.IsOut())
            out.push_back(loan.id);
    std::sort(out.begin(), out.end());
    return out;
}

qint64 MemoryLendingStore::AddLoan(const Loan &loan)
{
    if (!copies_.contains(loan.copy) || !readerOf(loan.reader))
        throw EDatabaseError(QStringLiteral("Нет такого экземпляра или читателя."));
    if (std::any_of(loans_.begin(), loans_.end(),
                    [&](const Loan &other) { return other.copy == loan.copy && other.IsOut(); }))
        throw EDatabaseError(QStringLiteral("Экземпляр инв. № %1 уже выдан.").arg(loan.copy));
    Loan stored = loan;
    stored.id = loans_.empty() ? 1 : loans_.back().id + 1;
    loans_.push_back(stored);
    return stored.id;
}

void MemoryLendingStore::WriteReturn(const Loan &loan)
{
    const auto found =
        std::find_if(loans_.begin(), loans_.end(), [&](const Loan &other) { return other.id == loan.id; });
    if (found == loans_.end() || !found->IsOut())
        throw EDatabaseError(QStringLiteral("Выдачи № %1 нет или она уже закрыта.").arg(loan.id));
    found->returned = loan.returned;
    found->note = loan.note;
}

int MemoryLendingStore::LoansOut() const
{
    return int(std::count_if(loans_.begin(), loans_.end(), [](const Loan &loan) { return loan.IsOut(); }));
}

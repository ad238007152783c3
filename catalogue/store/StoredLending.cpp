#include "StoredLending.h"

#include "platform/failure/Exception.h"

#include <QHash>

void CarryLending(const std::vector<Reader> &readers, const std::vector<Loan> &loans, LendingStore &into)
{
    if (readers.empty() && loans.empty())
        return;
    if (!into.Readers().empty())
        throw EDatabaseError(QStringLiteral("в каталоге, куда переносятся читатели, они уже есть; читатели и "
                                            "выдачи не перенесены, ничего не изменено"));
    std::vector<Reader> fresh = readers;
    for (Reader &reader : fresh)
        reader.id = 0;
    const std::vector<Reader> stored = into.AddReaders(fresh);
    QHash<qint64, qint64> ids;
    for (size_t i = 0; i < readers.size(); ++i)
        ids.insert(readers[i].id, stored[i].id);
    std::vector<Loan> carried;
    carried.reserve(loans.size());
    for (Loan loan : loans) {
        const auto reader = ids.constFind(loan.reader);
        if (reader == ids.constEnd())
            throw EDatabaseError(
                QStringLiteral("выдача экземпляра инв. № %1 называет читателя № %2, которого нет; "
                               "читатели и выдачи не перенесены, ничего не изменено")
                    .arg(loan.copy)
                    .arg(loan.reader));
        loan.id = 0;
        loan.reader = *reader;
        carried.push_back(std::move(loan));
    }
    into.AddLoans(carried);
}

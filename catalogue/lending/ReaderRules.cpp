#include "ReaderRules.h"

#include <algorithm>

QStringList ReaderFaults(const LendingIndex &index, const Reader &reader, const QDate &today)
{
    QStringList faults;
    if (reader.surname.trimmed().isEmpty())
        faults.append(QStringLiteral("не указана фамилия"));
    if (reader.name.trimmed().isEmpty())
        faults.append(QStringLiteral("не указано имя"));
    if (reader.group.trimmed().isEmpty())
        faults.append(QStringLiteral("не указан класс"));
    if (const QString card = reader.card.trimmed(); !card.isEmpty()) {
        if (const Reader *other = index.ReaderByCard(card); other && other->id != reader.id)
            faults.append(QStringLiteral("билет %1 уже у читателя %2").arg(card, ShortName(*other)));
        else if (index.CopyByBarcode(card))
            faults.append(QStringLiteral("билет %1 совпадает со штрихкодом экземпляра").arg(card));
    }
    if (reader.birthYear && (*reader.birthYear < 1900 || *reader.birthYear > today.year()))
        faults.append(QStringLiteral("год рождения «%1» не год от 1900 до %2")
                          .arg(*reader.birthYear)
                          .arg(today.year()));
    return faults;
}

QString LeaveRefusal(const LendingIndex &index, const Reader &reader)
{
    const std::vector<const Loan *> out = index.OpenLoansOf(reader.id);
    if (out.empty())
        return {};
    return QStringLiteral("У читателя %1 на руках книг: %2. Отметить его выбывшим можно, когда он их вернёт "
                          "или книги будут списаны как утерянные.")
        .arg(ShortName(reader))
        .arg(out.size());
}

QString DeleteRefusal(const LendingIndex &index, const Reader &reader)
{
    const std::vector<Loan> &loans = index.Snapshot().loans;
    const auto named =
        std::count_if(loans.begin(), loans.end(), [&](const Loan &l) { return l.reader == reader.id; });
    if (named == 0)
        return {};
    return QStringLiteral(
               "Читателя %1 нельзя удалить: его называют выдачи книг (%2). Отметьте его выбывшим — "
               "он останется в истории, но книги ему выдаваться не будут.")
        .arg(ShortName(reader))
        .arg(named);
}

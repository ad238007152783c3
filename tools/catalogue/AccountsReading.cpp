/*
 * Turns command-line texts into checked values and opens the catalogue named by the first
 * argument. Wrong dates and numbers are thrown as EUsage, so callers go on with valid values only.
 * The --since filter builds on these helpers and on the books of account.
 */
#include "AccountsReading.h"

#include "catalogue/ImportTypes.h"
#include "catalogue/Messages.h"
#include "catalogue/accounts/AccountsIndex.h"
#include "catalogue/store/CatalogueAddress.h"
#include "catalogue/store/StoredAccounts.h"

#include <QSet>

std::unique_ptr<CatalogueStore> OpenAccountsCatalogue(const CommandLine &line)
{
    return OpenCatalogueStore(CatalogueAddress(line.arguments[0]));
}

QDate RequiredDate(const CommandLine &line, const char *option, const QString &value)
{
    if (value.isEmpty())
        throw EUsage(Tr(Msg::OptionMissing).arg(line.command, QLatin1String(option)));
    const QDate date = QDate::fromString(value, Qt::ISODate);
    // Qt::ISODate also accepts text after the date, as in 2027-03-01T10:00, so the length must be
    // exactly 10.
    if (!date.isValid() || value.size() != 10)
        throw EUsage(Tr(Msg::BadDate).arg(QLatin1String(option), value));
    return date;
}

std::optional<qint64> WholeNumber(const char *option, const QString &value)
{
    if (value.isEmpty())
        return std::nullopt;
    bool ok = false;
    const qint64 number = value.toLongLong(&ok);
    // toLongLong would take "+5" as 5, so the sign is refused separately.
    if (!ok || number < 1 || value.startsWith(u'+'))
        throw EUsage(Tr(Msg::BadWholeNumber).arg(QLatin1String(option), value));
    return number;
}

Fund FundOf(const CommandLine &line)
{
    return line.textbooks ? Fund::Textbooks : Fund::Main;
}

std::vector<CatalogueBook> ReceivedSince(const CommandLine &line, std::vector<CatalogueBook> books)
{
    if (line.since.isEmpty())
        return books;
    const QDate since = RequiredDate(line, "--since", line.since);
    const AccountsSnapshot accounts = ReadAccounts(*OpenAccountsCatalogue(line));
    const AccountsIndex index(accounts);
    QSet<qint64> received;
    // One copy received on or after the date is enough to keep its book; a copy whose batch is not
    // found does not count.
    for (const Copy &copy : accounts.copies)
        if (const Batch *batch = index.BatchOf(copy.batch); batch && batch->date >= since)
            received.insert(copy.book);
    std::erase_if(books, [&](const CatalogueBook &book) { return !received.contains(book.key); });
    return books;
}

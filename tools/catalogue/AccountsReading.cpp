#include "AccountsReading.h"

#include "catalogue/maintenance/ImportTypes.h"
#include "catalogue/maintenance/Messages.h"
#include "catalogue/store/CatalogueAddress.h"

std::unique_ptr<CatalogueStore> OpenAccountsCatalogue(const CommandLine &line)
{
    return OpenCatalogueStore(CatalogueAddress(line.arguments[0]));
}

QDate RequiredDate(const CommandLine &line, const char *option, const QString &value)
{
    if (value.isEmpty())
        throw EUsage(Tr(Msg::OptionMissing).arg(line.command, QLatin1String(option)));
    const QDate date = QDate::fromString(value, Qt::ISODate);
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
    if (!ok || number < 1 || value.startsWith(u'+'))
        throw EUsage(Tr(Msg::BadWholeNumber).arg(QLatin1String(option), value));
    return number;
}

Fund FundOf(const CommandLine &line)
{
    return line.textbooks ? Fund::Textbooks : Fund::Main;
}

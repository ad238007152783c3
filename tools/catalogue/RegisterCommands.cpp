// ksu, inventory-book, act and statistics: the registers of the books of account written to a
// new file. CSV is written by the tool itself; PDF and ODT by tomariy-catalogue-print, which
// runs this same code with the writer that draws.

#include "AccountsReading.h"
#include "Commands.h"

#include "catalogue/ImportTypes.h"
#include "catalogue/Messages.h"
#include "catalogue/store/StoredAccounts.h"
#include "output/registers/RegisterDocuments.h"

#include <QFile>

namespace {

// The register's document from the accounts, by the command's name and options.
RegisterDocument documentOf(const CommandLine &line, const AccountsSnapshot &snapshot, RegisterFormat format)
{
    if (line.command == QLatin1String("ksu")) {
        // The current year stands in when WholeNumber gives no value.
        const int year = int(WholeNumber("--year", line.year).value_or(QDate::currentDate().year()));
        return SummaryBookDocument(BuildSummaryBook(snapshot, year, FundOf(line)), format);
    }
    if (line.command == QLatin1String("inventory-book")) {
        // A bound without a value becomes 0, so --from 100 alone makes the range {100, 0}.
        const InventoryRange range{WholeNumber("--from", line.from).value_or(0),
                                   WholeNumber("--to", line.to).value_or(0)};
        return InventoryBookDocument(BuildInventoryBook(snapshot, FundOf(line), range), FundOf(line), format);
    }
    if (line.command == QLatin1String("act"))
        return ActDocument(BuildActRegister(snapshot, *WholeNumber("NUMBER", line.arguments[1])), format);
    // Whatever is not one of the three names above is taken for statistics. The year can be
    // dereferenced because requireRegisterUsage has refused an empty --year.
    const int year = int(*WholeNumber("--year", line.year));
    return StatisticsDocument(BuildStatistics(snapshot, year), year, format);
}

// Must run before documentOf, which indexes the arguments and dereferences numbers on the strength
// of these checks.
void requireRegisterUsage(const CommandLine &line)
{
    if (line.command == QLatin1String("ksu"))
        RequireUsage(line, 2, {"--year", "--textbooks"});
    else if (line.command == QLatin1String("inventory-book"))
        RequireUsage(line, 2, {"--textbooks", "--from", "--to"});
    else if (line.command == QLatin1String("act"))
        RequireUsage(line, 3, {});
    else {
        // Unlike ksu, statistics has no default year.
        RequireUsage(line, 2, {"--year"});
        if (line.year.isEmpty())
            throw EUsage(Tr(Msg::OptionMissing).arg(line.command, QStringLiteral("--year")));
    }
}

} // namespace

// A name added here needs its own branch in requireRegisterUsage and documentOf, as both treat a
// name they do not know as statistics.
bool IsRegisterCommand(const QString &command)
{
    return command == QLatin1String("ksu") || command == QLatin1String("inventory-book") ||
           command == QLatin1String("act") || command == QLatin1String("statistics");
}

// The act's number takes the second place, which moves its output file to the third. value() gives
// an empty string when the argument is missing.
QString RegisterOutput(const CommandLine &line)
{
    return line.arguments.value(line.command == QLatin1String("act") ? 2 : 1);
}

int RunRegister(const CommandLine &line, Console &console, const RegisterWriter &write)
{
    requireRegisterUsage(line);
    const QString out = RegisterOutput(line);
    const std::optional<RegisterFormat> format = RegisterFormatOf(out);
    if (!format)
        throw EUsage(Tr(Msg::RegisterFormatUnknown).arg(out));
    // Refused before the catalogue is opened, so an existing file costs no reading.
    if (QFile::exists(out))
        throw Exception(Tr(Msg::FileExists).arg(out));
    const std::unique_ptr<CatalogueStore> store = OpenAccountsCatalogue(line);
    // The document is built in full before write is called, so a refusal while building it leaves
    // no output file.
    write(documentOf(line, ReadAccounts(*store), *format), out, *format);
    console.out << Tr(Msg::RegisterWritten).arg(out) << Qt::endl;
    return 0;
}

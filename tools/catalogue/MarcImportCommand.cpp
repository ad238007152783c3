// import-marc CATALOGUE FILE...: RUSMARC, UNIMARC and MARC 21 records into a catalogue, all or
// nothing, with the values cut to fit and the books already there listed.

#include "Commands.h"
#include "TerminalProgress.h"

#include "catalogue/Messages.h"
#include "catalogue/marc/MarcImport.h"

namespace {

std::optional<MarcFlavour> flavourOf(const CommandLine &line)
{
    if (line.format.isEmpty())
        return std::nullopt;
    const std::optional<MarcFlavour> flavour = FlavourNamed(line.format);
    if (!flavour)
        throw EUsage(Tr(Msg::MarcBadFormat).arg(line.format));
    return flavour;
}

} // namespace

int RunImportMarc(const CommandLine &line, Console &console)
{
    RequireUsageAtLeast(line, 2,
                        {"--format", "--charset", "--strict", "--allow-duplicates", "--skip-bad-records"});
    MarcImportOptions options;
    options.read.flavour = flavourOf(line);
    options.read.charset = line.charset;
    options.intake.strict = line.strict;
    options.intake.allowDuplicates = line.allowDuplicates;
    options.intake.authorTable = AuthorTableFor(line.arguments[0]);
    options.skipBadRecords = line.skipBadRecords;
    MarcImportResult result;
    {
        TerminalProgress progress;
        options.progress = progress.Callback();
        result = ImportMarc(line.arguments[0], line.arguments.mid(1), options);
    }
    ListRows(console, Tr(Msg::MarcSkippedRecords).arg(result.skipped.size()), result.skipped);
    ListRows(console, Tr(Msg::MarcNotes).arg(result.notes.size()), result.notes);
    console.out << Tr(Msg::MarcImported)
                       .arg(QString::number(result.imported), line.arguments[0],
                            QString::number(result.duplicates))
                << Qt::endl;
    return 0;
}

// import-csv and import-mdb: records into a catalogue, all or nothing, or with the rows that
// do not fit left out and listed.

#include "Commands.h"
#include "TerminalProgress.h"

#include "catalogue/Messages.h"
#include "catalogue/exchange/AccessImport.h"
#include "catalogue/exchange/CsvImport.h"
#include "catalogue/exchange/InputFile.h"

namespace {

ImportOptions optionsOf(const CommandLine &line)
{
    ImportOptions options;
    options.mapping = line.maps;
    options.encoding = line.encoding;
    options.table = line.table;
    options.skipBadRows = line.skipBadRows;
    return options;
}

int report(const ImportResult &result, const QString &catalogue, Console &console)
{
    ListRows(console, Tr(Msg::SkippedRows).arg(result.skipped.size()), result.skipped);
    ListRows(console, Tr(Msg::MarcNotes).arg(result.notes.size()), result.notes);
    if (result.duplicates > 0)
        console.out << Tr(Msg::CsvImported)
                           .arg(QString::number(result.imported), catalogue,
                                QString::number(result.duplicates))
                    << Qt::endl;
    else
        console.out << Tr(Msg::Imported).arg(result.imported).arg(catalogue) << Qt::endl;
    return 0;
}

} // namespace

int RunImportCsv(const CommandLine &line, Console &console)
{
    RequireUsage(line, 2, {"--map", "--encoding", "--skip-bad-rows", "--cut", "--allow-duplicates"});
    ImportOptions options = optionsOf(line);
    options.cut = line.cut;
    options.allowDuplicates = line.allowDuplicates;
    options.authorTable = AuthorTableFor(line.arguments[0]);
    ImportResult result;
    {
        TerminalProgress progress;
        options.progress = progress.Callback();
        result = ImportCsv(line.arguments[0], ReadInputFile(line.arguments[1]), options);
    }
    return report(result, line.arguments[0], console);
}

int RunImportMdb(const CommandLine &line, Console &console)
{
    RequireUsage(line, 2, {"--map", "--encoding", "--table", "--skip-bad-rows"});
    ImportOptions options = optionsOf(line);
    ImportResult result;
    {
        TerminalProgress progress;
        options.progress = progress.Callback();
        result = ImportAccess(line.arguments[0], line.arguments[1], options);
    }
    return report(result, line.arguments[0], console);
}

void ListRows(Console &console, const QString &heading, const std::vector<SkippedRow> &rows)
{
    if (rows.empty())
        return;
    console.err << heading << '\n';
    for (const SkippedRow &row : rows)
        console.err << "  " << row.where << ": " << row.reason << '\n';
    console.err.flush();
}

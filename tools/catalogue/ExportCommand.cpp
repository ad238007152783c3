// export-csv CATALOGUE CSV: every record to a new UTF-8 CSV file.

#include "Commands.h"
#include "TerminalProgress.h"

#include "catalogue/Messages.h"
#include "catalogue/exchange/CsvExport.h"

int RunExportCsv(const CommandLine &line, Console &console)
{
    RequireUsage(line, 2, {"--bom", "--all-fields"});
    CsvExportOptions options;
    options.byteOrderMark = line.byteOrderMark;
    options.allFields = line.allFields;
    int written = 0;
    {
        TerminalProgress progress;
        options.progress = progress.Callback();
        written = ExportCsv(line.arguments[0], line.arguments[1], options);
    }
    console.out << Tr(Msg::Exported).arg(written).arg(line.arguments[1]) << Qt::endl;
    return 0;
}

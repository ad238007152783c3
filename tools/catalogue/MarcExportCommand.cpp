// export-marc CATALOGUE FILE: every record to a new RUSMARC or MARC 21 file, ISO 2709 or MARCXML.

#include "Commands.h"
#include "TerminalProgress.h"

#include "catalogue/Messages.h"
#include "catalogue/marc/MarcExport.h"

int RunExportMarc(const CommandLine &line, Console &console)
{
    RequireUsage(line, 2, {"--format", "--xml"});
    MarcExportOptions options;
    if (!line.format.isEmpty()) {
        const std::optional<MarcFlavour> flavour = FlavourNamed(line.format);
        if (!flavour || *flavour == MarcFlavour::Unimarc)
            throw EUsage(Tr(Msg::MarcExportFormat).arg(line.format));
        options.flavour = *flavour;
    }
    options.xml = line.xml;
    int written = 0;
    {
        TerminalProgress progress;
        options.progress = progress.Callback();
        written = ExportMarc(line.arguments[0], line.arguments[1], options);
    }
    console.out << Tr(Msg::Exported).arg(written).arg(line.arguments[1]) << Qt::endl;
    return 0;
}

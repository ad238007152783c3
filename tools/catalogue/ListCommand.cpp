// list CATALOGUE OUT.{pdf,odt,txt} [--title TEXT] [--group bbk] [--key N... | --since-key N]: a
// numbered list of literature to a new file. Runs in tomariy-catalogue-print, which may load Qt Gui.

#include "CatalogueReading.h"
#include "Commands.h"

#include "catalogue/ImportTypes.h"
#include "catalogue/Messages.h"
#include "output/cards/ListWriters.h"

int RunList(const CommandLine &line, Console &console)
{
    RequireUsage(line, 2, {"--title", "--group", "--key", "--since-key", "--since"});
    const QString &out = line.arguments[1];
    const std::optional<ListFormat> format = ListFormatOf(out);
    if (!format)
        throw EUsage(Tr(Msg::ListFormatUnknown).arg(out));
    if (!line.group.isEmpty() && line.group != QLatin1String("bbk"))
        throw EUsage(Tr(Msg::BadGroup).arg(line.group));
    const std::vector<CatalogueBook> books = BooksToPrint(line, out);
    const LiteratureList list = BuildLiteratureList(books, ListOptions{line.title, !line.group.isEmpty()});
    WriteList(list, out, *format);
    console.out << Tr(Msg::ListWritten).arg(list.Count()).arg(out) << Qt::endl;
    return 0;
}

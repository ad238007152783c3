// cards CATALOGUE OUT.pdf [--key N... | --since-key N] [--a4]: catalogue cards to a new PDF file.
// Runs in tomariy-catalogue-print, which may load Qt Gui.

#include "CatalogueReading.h"
#include "Commands.h"
#include "TerminalProgress.h"

#include "catalogue/maintenance/ImportTypes.h"
#include "catalogue/maintenance/Messages.h"
#include "output/cards/CardPdf.h"

int RunCards(const CommandLine &line, Console &console)
{
    RequireUsage(line, 2, {"--key", "--since-key", "--since", "--a4"});
    const QString &out = line.arguments[1];
    const std::vector<CatalogueBook> books = BooksToPrint(line, out);
    CardsWritten written;
    {
        TerminalProgress progress;
        written = WriteCardsPdf(out, books, line.a4 ? CardSheet::FourToA4 : CardSheet::OnePerPage,
                                progress.Callback());
    }
    console.out << Tr(Msg::CardsWritten).arg(written.cards).arg(written.books).arg(out).arg(written.pages)
                << Qt::endl;
    return 0;
}

// cards CATALOGUE OUT.pdf [--key N... | --since-key N] [--a4]: catalogue cards to a new PDF file.
// Runs in tomariy-catalogue-print, which may load Qt Gui.

#include "CatalogueReading.h"
#include "Commands.h"
#include "TerminalProgress.h"

#include "catalogue/ImportTypes.h"
#include "catalogue/Messages.h"
#include "output/cards/CardPdf.h"

int RunCards(const CommandLine &line, Console &console)
{
    RequireUsage(line, 2, {"--key", "--since-key", "--since", "--a4"});
    const QString &out = line.arguments[1];
    // Cards are drawn for card stock or cut from a sheet: a PDF, never a document to edit.
    if (!out.endsWith(QLatin1String(".pdf"), Qt::CaseInsensitive))
        throw EUsage(Tr(Msg::CardsFormatUnknown).arg(out));
    const std::vector<CatalogueBook> books = BooksToPrint(line, out);
    CardsWritten written;
    {
        TerminalProgress progress;
        written = WriteCardsPdf(out, books, line.a4 ? CardSheet::FourToA4 : CardSheet::OnePerPage,
                                progress.Callback());
    }
    console.out << Tr(Msg::CardsWritten)
                       .arg(QString::number(written.cards), QString::number(written.books), out,
                            QString::number(written.pages))
                << Qt::endl;
    return 0;
}

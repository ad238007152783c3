#include "CardPrinting.h"

#include "ListWriters.h"
#include "platform/printing/PdfSpool.h"

CardsWritten PrintCards(const std::vector<CatalogueBook> &books, CardSheet sheet, const PrintChoice &choice)
{
    CardsWritten written;
    PrintThroughSpool(choice, QStringLiteral("Каталожные карточки"),
                      [&](QIODevice &spool) { written = WriteCardsPdf(spool, books, sheet); });
    return written;
}

void PrintList(const LiteratureList &list, const PrintChoice &choice)
{
    PrintThroughSpool(choice, list.title.isEmpty() ? QStringLiteral("Список литературы") : list.title,
                      [&](QIODevice &spool) { WriteListPdf(list, spool); });
}

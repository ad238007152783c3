// describe CATALOGUE [--key N]...: the bibliographic description of each record, one a line.

#include "CatalogueReading.h"
#include "Commands.h"

#include "catalogue/description/BibliographicDescription.h"

int RunDescribe(const CommandLine &line, Console &console)
{
    RequireUsage(line, 1, {"--key"});
    ChosenCatalogue catalogue(line.arguments[0]);
    for (const CatalogueBook &book : catalogue.Books(line))
        console.out << DescribeBook(book.fields, book.fuller).Text() << '\n';
    console.out.flush();
    return 0;
}

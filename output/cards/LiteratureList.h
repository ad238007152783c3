#pragma once
// A list of literature: the descriptions of the chosen books, numbered, in the program's own
// Russian alphabetical order of heading (or title where there is none), numbers in them in their
// numeric order ("Вып. 9" before "Вып. 28"), optionally grouped under the first level of their
// ББК index and headed by its section's name, below a title line the librarian gives.

#include "catalogue/description/CatalogueBooks.h"

#include <QString>
#include <QStringList>
#include <vector>

struct ListOptions {
    QString title;
    bool groupByBbk = false;
};

struct ListGroup {
    QString heading; // "84. Художественная литература", or empty when the list is not grouped
    QStringList entries; // the descriptions, in order, without their numbers
};

struct LiteratureList {
    QString title;
    std::vector<ListGroup> groups;
    int Count() const;
};

LiteratureList BuildLiteratureList(const std::vector<CatalogueBook> &books, const ListOptions &options);

// The heading of the group of books without a ББК index; it comes last.
QString UnclassifiedGroupHeading();

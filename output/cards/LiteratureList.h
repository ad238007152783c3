#pragma once
// A list of literature: the descriptions of the chosen books, numbered, in the program's own
// Russian alphabetical order of heading (or title where there is none), optionally grouped under
// the first level of their ББК index, below a title line the librarian gives.

#include "catalogue/description/CatalogueBooks.h"

#include <QString>
#include <QStringList>
#include <vector>

struct ListOptions {
    QString title;
    bool groupByBbk = false;
};

struct ListGroup {
    QString heading;     // "ББК 84", or empty when the list is not grouped
    QStringList entries; // the descriptions, in order, without their numbers
};

struct LiteratureList {
    QString title;
    std::vector<ListGroup> groups;
    int Count() const;
};

LiteratureList BuildLiteratureList(const std::vector<CatalogueBook> &books, const ListOptions &options);

// The first level of a ББК index: its leading digits ("84" of "84(2Рос=Рус)6", "51" of "51.1(2)09");
// a letter index ("Ш5") its first letter and digit. Empty for an empty index.
QString BbkFirstLevel(const QString &bbk);

// The heading of the group of books without a ББК index; it comes last.
QString UnclassifiedGroupHeading();

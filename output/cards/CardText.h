#pragma once
// What a catalogue card shows of one book: the shelf index (ББК, else УДК) and the author mark for
// the upper left corner, the heading, and the description's paragraphs in the card's form.

#include "catalogue/description/CatalogueBooks.h"

#include <QString>
#include <QStringList>

struct CardText {
    QString shelfIndex;
    QString authorMark;
    QString heading;
    QStringList paragraphs;
    // The tracing of the main card (ГОСТ 7.51-98): the headings of the added entries, numbered
    // ("1. Яскин, А. А. 2. Жуков, Е. Е."); empty when the book has none.
    QString tracing;
    // A few words that name the book on a continuation card: the heading, else the title.
    QString continuationName;
};

CardText CardTextOf(const CatalogueBook &book);

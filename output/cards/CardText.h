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
    // A few words that name the book on a continuation card: the heading, else the title.
    QString continuationName;
};

CardText CardTextOf(const CatalogueBook &book);

#pragma once
// The bibliographic description of a book as a whole, built from its record (Main's eight values
// and the fuller record) by one function, in the form and prescribed punctuation of the Russian
// standard for descriptions. Lists print its Text(); cards lay out its parts in paragraphs.

#include "CatalogueBooks.h"

#include <QString>
#include <QStringList>

struct BibliographicDescription {
    QString heading; // "Пушкин, А. С."; empty when the book is entered under its title
    // The areas present, in order, each without the separator that precedes it: the title and
    // statement of responsibility, edition, publication, physical description, series, ISBN.
    QStringList areas;
    int physicalArea = -1; // index in `areas` where the physical description (or what follows) begins
    int isbnArea = -1;     // index of the ISBN area, -1 when there is none
    // The headings of the added entries a card catalogue makes for this book, in the inverted
    // form ("Яскин, А. А."): the persons its statements of responsibility name (co-authors,
    // editors, translators) other than the person of the heading. The main card traces them.
    QStringList addedEntries;

    // The whole description in one paragraph: heading, then the areas joined by ". – ", ending
    // with a full stop.
    QString Text() const;
    // The areas without the heading, in the same form.
    QString Body() const;
    // The paragraphs of a catalogue card after the heading: the title to the publication area,
    // the physical description and series, the ISBN; each ends with a full stop.
    QStringList CardParagraphs() const;
};

BibliographicDescription DescribeBook(const BookFields &fields, const FullerRecord &fuller);

// What a list of literature orders by: the heading, or the title where there is none.
QString SortHeading(const BibliographicDescription &description, const BookFields &fields);

#include "CardText.h"

#include "catalogue/CatalogueSchema.h"
#include "catalogue/description/BibliographicDescription.h"
#include "platform/data/snapshot/TextOrder.h"

namespace {

QString clean(const QString &value)
{
    return TextOrder::Composed(value).simplified();
}

} // namespace

CardText CardTextOf(const CatalogueBook &book)
{
    const BibliographicDescription description = DescribeBook(book.fields, book.fuller);
    CardText card;
    // A library shelves by ББК where it has one; УДК is the shelf index of the others.
    card.shelfIndex = clean(BookValue(book.fields, BookField::Bbk));
    if (card.shelfIndex.isEmpty())
        card.shelfIndex = clean(BookValue(book.fields, BookField::Udk));
    card.authorMark = clean(book.fuller.authorMark);
    card.heading = description.heading;
    card.paragraphs = description.CardParagraphs();
    // Persons are traced under arabic numerals, as Russian card catalogues number them.
    QStringList traced;
    for (int i = 0; i < description.addedEntries.size(); ++i)
        traced.append(QStringLiteral("%1. %2").arg(i + 1).arg(description.addedEntries[i]));
    card.tracing = traced.join(u' ');
    card.continuationName =
        description.heading.isEmpty() ? clean(BookValue(book.fields, BookField::Title)) : description.heading;
    return card;
}

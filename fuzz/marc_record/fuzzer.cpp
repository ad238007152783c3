// Fuzzes the whole way a record from elsewhere takes to the librarian: read as import-marc and
// fetch read it, mapped to the eight values and the fuller record, cut to the columns as they
// are stored, then described and laid out as a catalogue card's text.

#include "catalogue/description/BibliographicDescription.h"
#include "catalogue/description/FullerRecordStore.h"
#include "catalogue/exchange/BookIntake.h"
#include "catalogue/marc/MarcMapping.h"
#include "fuzz/MarcFuzzInput.h"
#include "output/cards/CardText.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    ReadFuzzedMarc(data, size, [](const MarcReadItem &item) {
        CatalogueBook book;
        book.fields = CutToColumns(MapRecord(item.record, item.flavour));
        book.fuller = Tidied(CutToColumns(MapFullerRecord(item.record, item.flavour)));
        const BibliographicDescription description = DescribeBook(book.fields, book.fuller);
        (void)description.Text();
        (void)description.CardParagraphs();
        (void)CardTextOf(book);
    });
    return 0;
}

// Fuzzes the whole way a record from elsewhere takes to the librarian: read as import-marc and
// fetch read it (the first byte picks the character set and the kind of MARC), mapped to the
// eight values and the fuller record, cut to the columns as they are stored, then described
// and laid out as a catalogue card's text.

#include "catalogue/description/BibliographicDescription.h"
#include "catalogue/description/FullerRecordStore.h"
#include "catalogue/maintenance/BookIntake.h"
#include "catalogue/marc/MarcMapping.h"
#include "catalogue/marc/MarcSource.h"
#include "output/cards/CardText.h"
#include "platform/failure/Exception.h"

#include <cstddef>
#include <cstdint>

namespace {

const char *const kCharsets[] = {"", "utf-8", "marc8", "cp1251", "iso5426", "cp866", "", ""};

// Every text the librarian sees of one record, stored as the intake stores it.
void present(const MarcReadItem &item)
{
    CatalogueBook book;
    book.fields = CutToColumns(MapRecord(item.record, item.flavour));
    book.fuller = Tidied(CutToColumns(MapFullerRecord(item.record, item.flavour)));
    const BibliographicDescription description = DescribeBook(book.fields, book.fuller);
    (void)description.Text();
    (void)description.CardParagraphs();
    (void)CardTextOf(book);
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    if (size == 0)
        return 0;
    const uint8_t choice = data[0];
    MarcReadOptions options;
    options.charset = QString::fromLatin1(kCharsets[choice % 8]);
    if (choice & 8)
        options.flavour = (choice & 16) ? MarcFlavour::Marc21 : MarcFlavour::Rusmarc;
    const QByteArray bytes =
        QByteArray::fromRawData(reinterpret_cast<const char *>(data + 1), qsizetype(size - 1));
    try {
        const std::unique_ptr<MarcSource> source = OpenMarcSource(bytes, options);
        MarcReadItem item;
        while (source->Next(item))
            if (item.failure.isEmpty())
                present(item);
    } catch (const Exception &) {
        // A refusal with its message is the expected end for broken input.
    }
    return 0;
}

// Fuzzes the reading half of import-marc: the first byte picks the character set and the kind
// of MARC the librarian might give, the rest is the file. Every record is read, mapped and
// measured as ImportMarc does before it hands the values to the catalogue.

#include "catalogue/maintenance/TextDecoding.h"
#include "catalogue/marc/MarcMapping.h"
#include "catalogue/marc/MarcSource.h"
#include "platform/failure/Exception.h"

#include <cstddef>
#include <cstdint>

namespace {

const char *const kCharsets[] = {"", "utf-8", "marc8", "cp1251", "iso5426", "", "", ""};

void read(const QByteArray &bytes, const MarcReadOptions &options)
{
    const std::unique_ptr<MarcSource> source = OpenMarcSource(bytes, options);
    MarcReadItem item;
    while (source->Next(item)) {
        if (!item.failure.isEmpty())
            continue;
        for (const QString &value : MapRecord(item.record, item.flavour))
            CharacterCount(value);
    }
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
        read(bytes, options);
    } catch (const Exception &) {
        // A refusal with its message is the expected end for broken input.
    }
    return 0;
}

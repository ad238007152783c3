#pragma once
// What the MARC fuzz targets make of their input: the first byte picks the character set and
// the kind of MARC a librarian might give, the rest is the file, read as import-marc and fetch
// read it; each record that could be read is handed on.

#include "catalogue/marc/MarcSource.h"
#include "platform/failure/Exception.h"

#include <cstddef>
#include <cstdint>

template <typename Take>
void ReadFuzzedMarc(const uint8_t *data, size_t size, Take take)
{
    static const char *const kCharsets[] = {"", "utf-8", "marc8", "cp1251", "iso5426", "cp866", "", ""};
    if (size == 0)
        return;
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
                take(item);
    } catch (const Exception &) {
        // A refusal with its message is the expected end for broken input.
    }
}

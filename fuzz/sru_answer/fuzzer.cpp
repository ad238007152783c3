// Fuzzes what an SRU server's answer goes through: the answer read as fetch reads it, then its
// first record, when it is MARCXML, read and mapped as a fetched record is.

#include "catalogue/marc/MarcMapping.h"
#include "catalogue/marc/MarcSource.h"
#include "catalogue/marc/SruSearch.h"
#include "platform/failure/Exception.h"

#include <cstddef>
#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const SruAnswer answer =
        ReadSruAnswer(QByteArrayView(reinterpret_cast<const char *>(data), qsizetype(size)));
    if (answer.record.isEmpty())
        return 0;
    try {
        const std::unique_ptr<MarcSource> source = OpenMarcSource(answer.record, {});
        MarcReadItem item;
        if (source->Next(item) && item.failure.isEmpty()) {
            (void)MapRecord(item.record, item.flavour);
            (void)MapFullerRecord(item.record, item.flavour);
        }
    } catch (const Exception &) {
        // A refusal with its message is the expected end for a broken record.
    }
    return 0;
}

// Fuzzes the reading half of import-marc: every record is read, mapped and measured as
// ImportMarc does before it hands the values to the catalogue.

#include "catalogue/TextDecoding.h"
#include "catalogue/marc/MarcMapping.h"
#include "fuzz/MarcFuzzInput.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    ReadFuzzedMarc(data, size, [](const MarcReadItem &item) {
        for (const QString &value : MapRecord(item.record, item.flavour))
            CharacterCount(value);
    });
    return 0;
}

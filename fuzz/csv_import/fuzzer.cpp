// Fuzzes the parsing half of the CSV import: the first byte picks the encoding and whether a
// column mapping is given, the rest is the file. Every record is read, mapped and measured as
// ImportCsv does before it hands the values to the database.

#include "catalogue/CsvReader.h"
#include "catalogue/Messages.h"
#include "catalogue/TextDecoding.h"
#include "catalogue/exchange/ColumnMapping.h"
#include "platform/failure/Exception.h"

#include <QByteArray>

#include <cstddef>
#include <cstdint>

namespace {

const char *const kEncodings[] = {"", "utf-8", "CP1251", "KOI8-R"};

void parse(const QByteArray &bytes, const QString &encoding, bool mapped)
{
    const QString text = DecodeText(bytes, encoding).text;
    CsvReader reader(text, CsvReader::GuessSeparator(text));
    QStringList header;
    if (!reader.Next(header))
        return;
    const SourceColumns columns =
        mapped ? ResolveMapping(ParseMapping({"Название=title", "Автор=authors", "ISBN=isbn"}), header,
                                [](const QString &name) { return name; })
               : MapCsvHeader(header);
    QStringList fields;
    while (reader.Next(fields)) {
        if (fields.size() != header.size())
            continue;
        for (const QString &value : PickValues(columns, fields))
            CharacterCount(value);
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    if (size == 0)
        return 0;
    const uint8_t choice = data[0];
    const QByteArray bytes =
        QByteArray::fromRawData(reinterpret_cast<const char *>(data + 1), qsizetype(size - 1));
    try {
        parse(bytes, QString::fromLatin1(kEncodings[choice % 4]), choice & 4);
    } catch (const Exception &) {
        // A refusal with its message is the expected end for broken input.
    }
    return 0;
}

// Fuzzes the table filter: the input is parsed as a filter expression over the catalogue's
// columns, and an accepted expression is evaluated against a few records, one of which has no
// values, so both the parser and the comparison rule meet hostile text.

#include "platform/data/snapshot/FilterExpression.h"
#include "platform/failure/Exception.h"

#include <QByteArray>
#include <QString>

#include <cstddef>
#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size)
{
    static const QStringList columns = {"УДК",          "ББК", "Автор", "Название",
                                        "Издательство", "Год", "Объем", "ISBN"};
    const QByteArray bytes(reinterpret_cast<const char *>(data), qsizetype(size));
    try {
        const FilterExpression filter = FilterExpression::Parse(QString::fromUtf8(bytes), columns);
        const QByteArray values[] = {"Толстой Л. Н.", QByteArray(), bytes, "ёЁ\xff\xfe"};
        for (const QByteArray &value : values) {
            filter.Accepts([&](int) -> std::optional<QByteArrayView> {
                if (value.isNull())
                    return std::nullopt;
                return QByteArrayView(value);
            });
        }
    } catch (const Exception &) {
        // A refused expression is the expected outcome for most inputs.
    }
    return 0;
}

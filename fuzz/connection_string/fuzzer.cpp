// Fuzzes the reading of a connection string ("Provider=...;Data Source=...").

#include "platform/data/ConnectionString.h"
#include "platform/failure/Exception.h"

#include <QByteArray>
#include <QString>

#include <cstddef>
#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size)
{
    const QByteArray bytes(reinterpret_cast<const char *>(data), qsizetype(size));
    try {
        const ConnectionString settings = ConnectionString::Parse(QString::fromUtf8(bytes));
        settings.DataSource();
        settings.Value(QStringLiteral("Provider"));
    } catch (const Exception &) {
        // Malformed text is refused with a reason.
    }
    return 0;
}

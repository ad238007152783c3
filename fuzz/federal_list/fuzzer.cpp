// Fuzzes the reading of the Federal list: any bytes, read as the load reads a downloaded file,
// as a DOCX when they are a zip archive and as a text list otherwise. A refusal (Exception) is
// the answer to a file that is not a list; the sanitizers and libFuzzer's time and memory
// limits report what a hostile file could do beyond that.

#include "catalogue/federallist/ListFile.h"
#include "platform/failure/Exception.h"

#include <QByteArray>
#include <QDateTime>
#include <QtGlobal>

#include <cstddef>
#include <cstdint>

extern "C" int LLVMFuzzerInitialize(int *, char ***)
{
    qInstallMessageHandler([](QtMsgType, const QMessageLogContext &, const QString &) {});
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const QByteArray bytes = QByteArray::fromRawData(reinterpret_cast<const char *>(data), qsizetype(size));
    try {
        for (const QString &name : {QStringLiteral("list.docx"), QStringLiteral("list.txt")})
            ReadFederalList(bytes, name, QDateTime::fromSecsSinceEpoch(0, Qt::UTC));
    } catch (const Exception &) {
        // A file that is no list is refused; that is the reading's answer, not a fault.
    }
    return 0;
}

// Fuzzes the RTF reader: any bytes, read as the help window reads help.rtf (RTF, or plain
// text when they are not), then turned into the plain text view. The sanitizers and
// libFuzzer's time and memory limits report what a hostile file could do. options.txt lets
// inputs grow to a few megabytes, so that the reading of large files (runs of text and joined
// paragraphs) is fuzzed too.

#include "platform/richtext/DocumentText.h"
#include "platform/richtext/TextDocumentLoader.h"

#include <QByteArray>
#include <QTextDocument>
#include <QtGlobal>

#include <cstddef>
#include <cstdint>

extern "C" int LLVMFuzzerInitialize(int *, char ***)
{
    // Qt warns about every broken picture; the noise helps nobody here.
    qInstallMessageHandler([](QtMsgType, const QMessageLogContext &, const QString &) {});
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const QByteArray bytes = QByteArray::fromRawData(reinterpret_cast<const char *>(data), qsizetype(size));
    QTextDocument document;
    LoadTextDocument(bytes, document);
    DocumentToPlainText(document);
    return 0;
}

// Loading a help file as RTF or as plain text.

#include "platform/richtext/TextDocumentLoader.h"

#include "platform/richtext/PlainText.h"

#include <QTextDocument>

namespace {

// As in the RTF reader (see RtfDocumentWriter.h): Qt spends microseconds on every block, so
// beyond the first few thousand lines, lines go into blocks of up to this many, ending in line
// separators, which look and read the same as lines of their own.
constexpr int kLinesBeforeJoining = 4096;
constexpr int kLinesPerBlock = 256;
constexpr qsizetype kMaxBlockLength = 8192;

void joinLinesIntoBlocks(QString &text)
{
    int lines = 0;
    qsizetype blockStart = 0;
    qsizetype i = 0;
    for (int line = 0; line < kLinesBeforeJoining && i < text.size(); ++i)
        line += text[i] == u'\n';
    for (; i < text.size(); ++i) {
        if (text[i] != u'\n')
            continue;
        if (++lines < kLinesPerBlock && i - blockStart < kMaxBlockLength) {
            text[i] = QChar::LineSeparator;
        } else {
            lines = 0;
            blockStart = i + 1;
        }
    }
}

} // namespace

RtfReadResult LoadTextDocument(const QByteArray &bytes, QTextDocument &document, const RtfReadLimits &limits)
{
    const RtfReadResult result = ReadRtf(bytes, document, limits);
    if (!result.ok) {
        const bool undoEnabled = document.isUndoRedoEnabled();
        document.setUndoRedoEnabled(false);
        QString text = DecodePlainText(bytes);
        joinLinesIntoBlocks(text);
        document.setPlainText(text);
        document.setUndoRedoEnabled(undoEnabled);
    }
    return result;
}

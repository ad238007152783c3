// Loading a help file as RTF or as plain text.

#include "platform/richtext/TextDocumentLoader.h"

#include "platform/richtext/PlainText.h"

#include <QTextDocument>

RtfReadResult LoadTextDocument(const QByteArray &bytes, QTextDocument &document, const RtfReadLimits &limits)
{
    const RtfReadResult result = ReadRtf(bytes, document, limits);
    if (!result.ok) {
        const bool undoEnabled = document.isUndoRedoEnabled();
        document.setUndoRedoEnabled(false);
        document.setPlainText(DecodePlainText(bytes));
        document.setUndoRedoEnabled(undoEnabled);
    }
    return result;
}

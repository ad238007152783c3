// Reading an RTF document into a QTextDocument.

#include "platform/richtext/RtfReader.h"

#include "platform/richtext/RtfInterpreter.h"

#include <QTextCursor>
#include <QTextDocument>

RtfReadResult ReadRtf(const QByteArray &bytes, QTextDocument &document, const RtfReadLimits &limits)
{
    document.clear();
    if (!bytes.startsWith("{\\rtf"))
        return RtfReadResult();
    // Building the document is not an edit the user could undo, and one edit block lets a
    // view lay the document out once instead of after every insertion.
    const bool undoEnabled = document.isUndoRedoEnabled();
    document.setUndoRedoEnabled(false);
    QTextCursor(&document).beginEditBlock();
    const RtfReadResult result = RtfInterpreter(document, limits).Run(bytes);
    QTextCursor(&document).endEditBlock();
    document.setUndoRedoEnabled(undoEnabled);
    return result;
}

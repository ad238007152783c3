// Loading a file into the rich edit control, and hiding its selection while it has no focus.

#include "TRichEdit.h"

#include "platform/failure/Exception.h"
#include "platform/richtext/TextDocumentLoader.h"

#include <QFile>
#include <QFocusEvent>
#include <QScrollBar>
#include <algorithm>

namespace {

QByteArray readWholeFile(const QString &fileName)
{
    QFile file(fileName);
    if (!file.open(QIODevice::ReadOnly))
        throw EFOpenError(QStringLiteral("Cannot open file %1").arg(fileName));
    if (file.size() > TRichEdit::kMaxFileBytes) {
        // One arg() call, so that a "%2" in the file name stays as it is.
        throw EFOpenError(QStringLiteral("Cannot open file %1: it is larger than %2 MB")
                              .arg(fileName, QString::number(TRichEdit::kMaxFileBytes / (1024 * 1024))));
    }
    QByteArray bytes = file.readAll();
    if (file.error() != QFileDevice::NoError)
        throw EFOpenError(QStringLiteral("Failed to Load Stream"));
    return bytes;
}

} // namespace

TRichEdit::TRichEdit(QWidget *parent) : QTextEdit(parent) {}

void TRichEdit::LoadFromFile(const QString &fileName)
{
    const QByteArray bytes = readWholeFile(fileName);
    LoadTextDocument(bytes, *document());
    // Undoing must never bring back text typed into the content that this load replaced.
    document()->clearUndoRedoStacks();
    document()->setModified(false);
    hiddenSelection_.reset();
    moveCursor(QTextCursor::Start);
}

void TRichEdit::focusInEvent(QFocusEvent *event)
{
    showHiddenSelection();
    QTextEdit::focusInEvent(event);
}

void TRichEdit::focusOutEvent(QFocusEvent *event)
{
    QTextEdit::focusOutEvent(event);
    // A context menu takes the focus to act on the selection, so it must stay for it.
    if (event->reason() != Qt::PopupFocusReason)
        hideSelection();
}

void TRichEdit::hideSelection()
{
    QTextCursor cursor = textCursor();
    if (!cursor.hasSelection())
        return;
    hiddenSelection_ = Selection{cursor.anchor(), cursor.position()};
    cursor.clearSelection();
    // Moving the cursor scrolls it into view; the reader's place in the text must not move.
    const int top = verticalScrollBar()->value();
    setTextCursor(cursor);
    verticalScrollBar()->setValue(top);
}

void TRichEdit::showHiddenSelection()
{
    if (!hiddenSelection_)
        return;
    const int last = document()->characterCount() - 1;
    QTextCursor cursor(document());
    cursor.setPosition(std::clamp(hiddenSelection_->anchor, 0, last));
    cursor.setPosition(std::clamp(hiddenSelection_->position, 0, last), QTextCursor::KeepAnchor);
    hiddenSelection_.reset();
    const int top = verticalScrollBar()->value();
    setTextCursor(cursor);
    verticalScrollBar()->setValue(top);
}

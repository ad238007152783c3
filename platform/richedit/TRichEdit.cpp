// Loading a file into the rich edit control, and hiding its selection while it has no focus.

#include "TRichEdit.h"

#include "platform/failure/Exception.h"
#include "platform/richtext/TextDocumentLoader.h"

#include <QFile>
#include <QFocusEvent>
#include <QScrollBar>
#include <QTextDocument>
#include <algorithm>
#include <cerrno>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

[[noreturn]] void refuseToOpen(const QString &fileName)
{
    throw EFOpenError(QStringLiteral("Cannot open file %1").arg(fileName));
}

[[noreturn]] void refuseTooLarge(const QString &fileName)
{
    // One arg() call, so that a "%2" in the file name stays as it is.
    throw EFOpenError(QStringLiteral("Cannot open file %1: it is larger than %2 MB")
                          .arg(fileName, QString::number(TRichEdit::kMaxFileBytes / (1024 * 1024))));
}

// Closes the descriptor however the reading ends.
struct FileDescriptor {
    int fd;
    ~FileDescriptor() { ::close(fd); }
};

// Only a regular file is read: a named pipe would block the window until a writer came, and
// a device (a link to /dev/zero) would never end. The file is opened without blocking, so that
// not even the opening waits, and at most one byte beyond the cap is ever read, whatever size
// the file claims or grows to meanwhile.
QByteArray readWholeFile(const QString &fileName)
{
    const int fd =
        ::open(QFile::encodeName(fileName).constData(), O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
    if (fd < 0)
        refuseToOpen(fileName);
    const FileDescriptor closer{fd};
    struct stat status {};
    if (::fstat(fd, &status) != 0 || !S_ISREG(status.st_mode))
        refuseToOpen(fileName);
    if (status.st_size > TRichEdit::kMaxFileBytes)
        refuseTooLarge(fileName);

    QByteArray bytes(qsizetype(status.st_size) + 1, Qt::Uninitialized);
    qsizetype filled = 0;
    while (filled <= TRichEdit::kMaxFileBytes) {
        if (filled == bytes.size())
            bytes.resize(std::min<qsizetype>(bytes.size() * 2, TRichEdit::kMaxFileBytes + 1));
        const ssize_t got = ::read(fd, bytes.data() + filled, size_t(bytes.size() - filled));
        if (got < 0 && errno == EINTR)
            continue;
        if (got < 0)
            throw EFOpenError(QStringLiteral("Failed to Load Stream"));
        if (got == 0)
            break;
        filled += got;
    }
    if (filled > TRichEdit::kMaxFileBytes)
        refuseTooLarge(fileName);
    bytes.truncate(filled);
    return bytes;
}

} // namespace

TRichEdit::TRichEdit(QWidget *parent) : QTextEdit(parent) {}

void TRichEdit::LoadFromFile(const QString &fileName)
{
    const QByteArray bytes = readWholeFile(fileName);
    // The text is read into a new document that no view lays out yet: filled in place, the
    // shown document would be laid out whole, at once, before the window could answer, where a
    // document handed to the view is laid out in steps from the event loop. A new document also
    // means that undoing can never bring back text typed into the content this load replaced.
    QTextDocument *old = document();
    auto *loaded = new QTextDocument(this);
    loaded->setDefaultFont(old->defaultFont());
    loaded->setDocumentMargin(old->documentMargin());
    loaded->setUndoRedoEnabled(old->isUndoRedoEnabled());
    LoadTextDocument(bytes, *loaded);
    // The view deletes the document it replaces, which is its own or one of this control's.
    setDocument(loaded);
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

#pragma once
// Small helpers shared by the RTF reader's tests: reading a document from bytes and looking
// at its text and formats.

#include "platform/richtext/DocumentText.h"
#include "platform/richtext/RtfReader.h"

#include <QFile>
#include <QTest>
#include <QTextCursor>
#include <QTextDocument>

// The plain text view of the document that `rtf` makes.
inline QString RtfText(const QByteArray &rtf, const RtfReadLimits &limits = {})
{
    QTextDocument document;
    ReadRtf(rtf, document, limits);
    return DocumentToPlainText(document);
}

// The format of the first character of the first occurrence of `text`, which must be there.
inline QTextCharFormat FormatOf(const QTextDocument &document, const QString &text)
{
    const QTextCursor found = document.find(text);
    if (found.isNull()) {
        qWarning("text not found: %s", qPrintable(text));
        return QTextCharFormat();
    }
    QTextCursor cursor = found;
    cursor.setPosition(found.selectionStart() + 1);
    return cursor.charFormat();
}

inline QByteArray ReadFile(const QString &path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        qFatal("cannot read %s", qPrintable(path));
    return file.readAll();
}

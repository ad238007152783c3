#pragma once
// Shows the bytes of a help file in a QTextDocument the way a rich edit control loads a
// file: as RTF when they are RTF, otherwise as plain text (see PlainText.h).

#include "platform/richtext/RtfReader.h"

// Replaces the document's content. The result's `ok` is false when the bytes were shown
// as plain text.
RtfReadResult LoadTextDocument(const QByteArray &bytes, QTextDocument &document,
                               const RtfReadLimits &limits = {});

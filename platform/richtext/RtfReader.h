#pragma once
// Reads an RTF document, as word processors and rich edit controls save them, into a
// QTextDocument for display: text with its character and paragraph formatting, list
// numbers and bullets, tables, PNG and JPEG pictures, and the visible text of fields.
// Whatever the bytes, reading ends, and its memory stays in proportion to the file: group
// depth, tables and pictures are bounded, and a broken file shows what could be read.

#include "platform/richtext/RtfDocumentWriter.h"

#include <QByteArray>

class QTextDocument;

struct RtfReadLimits {
    // Groups nested deeper are skipped with their content.
    int maxGroupDepth = 256;
    int maxFonts = 4096;
    int maxColors = 4096;
    RtfTableLimits tables;
    // Pictures larger than this are not decoded, nor pictures beyond the total; at four
    // bytes a pixel, 64 MB and 128 MB.
    qint64 maxPicturePixels = 16LL * 1024 * 1024;
    qint64 maxTotalPicturePixels = 32LL * 1024 * 1024;
};

struct RtfReadResult {
    bool ok = false;         // the bytes are RTF (they start with "{\rtf")
    bool complete = false;   // the outermost group was closed and no limit cut anything out
    int pictures = 0;        // pictures placed in the document
    int skippedPictures = 0; // pictures not shown: other formats, broken, or too large
};

// Clears `document` and fills it from `bytes`. The result is not ok only when the bytes are
// not RTF at all; the caller then shows them as plain text (see TextDocumentLoader.h).
RtfReadResult ReadRtf(const QByteArray &bytes, QTextDocument &document, const RtfReadLimits &limits = {});

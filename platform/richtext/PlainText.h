#pragma once
// Decoding a text file that is not RTF: UTF-8 when the bytes are valid UTF-8 (a leading byte
// order mark is dropped), otherwise Windows-1251, the code page of the Russian Windows on
// which such files are written. Every CR LF, lone CR or lone LF ends a line.

#include <QByteArray>
#include <QString>

// The decoded text with "\n" between lines.
QString DecodePlainText(const QByteArray &bytes);

#pragma once
// Turns the bytes of a text file into text: UTF-8 (a byte-order mark is dropped) or a legacy
// code page decoded by the C library's iconv, chosen by name or detected.

#include <QByteArray>
#include <QString>

struct DecodedText {
    QString text;
    QString encoding; // "UTF-8" or the iconv name that was used
};

// With an empty `encoding`, valid UTF-8 is read as UTF-8 and anything else as Windows-1251, the
// code page that Russian spreadsheet programs write. A named encoding ("utf-8", "cp1251",
// "windows-1251", "koi8-r", ...) is used as given. Bytes that are not text in the encoding
// throw Exception naming the line they are on.
DecodedText DecodeText(const QByteArray &bytes, const QString &encoding = {});

// The number of characters in `text` as the database counts them (code points, not UTF-16
// units), which is what the catalogue's column sizes limit.
int CharacterCount(const QString &text);

#pragma once
// Reading the Federal list from the file the Ministry publishes: a DOCX document whose table
// holds each entry's number, its text and the date of the decision, or a text file with one
// entry a line beginning with its number. A file is refused, with the reason and its name,
// when it is neither, or when it is larger than any real list: the file is outside input, so a
// zip bomb, XML with a DOCTYPE or entities and a table of millions of rows never get far.

#include "FederalList.h"

#include <QString>

// What no real list comes near: today's list has some 5 500 entries of a few hundred characters.
inline constexpr qint64 kMaxListFileBytes = 256ll * 1024 * 1024;
inline constexpr qint64 kMaxDocumentPartBytes = 128ll * 1024 * 1024; // word/document.xml inflated
inline constexpr int kMaxListRows = 100000;
inline constexpr int kMaxEntryCharacters = 20000;

// The list in `bytes`, read from the file `fileName` (named in refusals), loaded at `loadedAt`.
// Throws Exception naming the file when it cannot be read as a list.
LoadedList ReadFederalList(const QByteArray &bytes, const QString &fileName, const QDateTime &loadedAt);

// The same for the file at `path`; only a regular file of at most kMaxListFileBytes is read.
LoadedList ReadFederalListFile(const QString &path, const QDateTime &loadedAt);

#pragma once
// A library's author table (Хавкина's or another): the beginnings of names, each with its number.
// No freely licensed table exists, so the library loads its own copy from a UTF-8 file of one
// entry a line, "Пушк 91", a "#" starting a comment that runs to the end of the line.

#include <QString>
#include <vector>

struct AuthorTableEntry {
    QString beginning; // as written in the file
    QString key;       // the beginning as the table compares it (AuthorTableKey)
    int number = 0;
};

class AuthorTable {
public:
    AuthorTable() = default;
    // Entries in any order; two with the same key are refused by the readers, not here.
    explicit AuthorTable(std::vector<AuthorTableEntry> entries);

    bool IsEmpty() const { return entries_.empty(); }
    qsizetype Size() const { return qsizetype(entries_.size()); }
    // The entry at or below `key` among those of its first letter: the last one not after it in
    // the alphabet. Null when the letter has no entry at or below the key.
    const AuthorTableEntry *EntryFor(const QString &key) const;

private:
    std::vector<AuthorTableEntry> entries_; // ordered by key
};

// A name as the table compares it: its letters only, in lower case, ё read as е and й as и.
QString AuthorTableKey(const QString &name);

// Reads a table from the text of a file; `fileName` names it in the refusals. Throws Exception
// naming the file and line of a line that is not "beginning number" (letters, then a whole number
// from 1 to 9999), of a beginning given twice, and of a text that is not UTF-8 or has no entry.
AuthorTable ParseAuthorTable(const QByteArray &text, const QString &fileName);
// The same from the file at `path`; throws Exception when it cannot be read.
AuthorTable ReadAuthorTable(const QString &path);

#pragma once
// The author mark (авторский знак) of a book: the first letter of its heading and the number of
// the author table's entry at or below the heading, "П91"; after З, О and Ч a hyphen, "З-17",
// so that the letter is not read as a figure. The heading is the first author's surname, or the
// title when the book has four or more authors (or none). Particles before a surname (фон, де,
// ван, аль-, ибн, …) are skipped, ё counts as е and й as и.

#include "AuthorTable.h"

#include <QString>
#include <QStringList>

// The word the mark is taken from: the first author's surname without its particles, or the
// title when `authorCount` is four or more or there is no author. `author` is as the catalogue
// holds it ("Пушкин А. С.", "Пушкин, Александр Сергеевич", "фон Визин Д. И.").
QString AuthorMarkHeading(const QString &author, int authorCount, const QString &title);

// The author mark of `heading`, or an empty string when it has no letter. Throws Exception when
// the table has no entry at or below the heading for its first letter.
QString AuthorMark(const AuthorTable &table, const QString &heading);

// The author mark of a book from the catalogue's author field and its title: AuthorMarkHeading
// with AuthorCount's count, then AuthorMark. What intake, imports and "fill every empty author
// mark" store into the fuller record where its author mark is empty.
QString BookAuthorMark(const AuthorTable &table, const QString &authors, const QString &title);

// How many authors the catalogue's author field names ("Иванов И. И., Петров П. П."), so that
// a caller without a count of its own can pass it to AuthorMarkHeading.
int AuthorCount(const QString &authors);

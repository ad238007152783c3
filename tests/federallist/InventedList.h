#pragma once
// An invented Federal list and catalogue for the tests, made of harmless made-up works in the
// list's style: 60 entries and 500 records, of which 25 are the entries' works written
// differently (ё for е, other quotes, initials before or after the surname, a subtitle only in
// the entry, a title cut in Main with the whole one in the fuller record) and 100 near misses
// (the same author with another title, one or two title words shared, a title of one word that
// the entries carry). No entry of the real list is used.

#include "catalogue/federallist/ListCheck.h"

#include <QSet>

struct InventedSet {
    ListEntries entries;
    std::vector<CheckedBook> books;
    QSet<QString> trueMatches; // "entry number/Key"
};

InventedSet MakeInventedSet();

QString PairName(int entryNumber, qint64 key);

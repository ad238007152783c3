#pragma once
// The Federal list of extremist materials as values: its numbered entries, one load of it as a
// version, and what changed between two loads. The store keeps these; the check reads them.

#include <QByteArray>
#include <QDateTime>
#include <QString>
#include <map>
#include <vector>

struct ListEntry {
    int number = 0;
    QString text;         // the material as the list describes it, its whitespace made single
    QString decisionDate; // the court decision's date as the list writes it; empty when none
};

using ListEntries = std::map<int, ListEntry>; // by number

// One load of the list. `number` is the store's count of loads (0 until it is kept).
struct ListVersion {
    int number = 0;
    QDateTime loaded;
    int entryCount = 0;
    int highestNumber = 0;
    QByteArray sha256; // of the file's bytes, hexadecimal
};

struct LoadedList {
    ListVersion version;
    ListEntries entries;
};

// The checksum of an entry's text (hexadecimal SHA-256 of its UTF-8): a decision holds for the
// text it was taken on, so an entry reworded by a later list is asked about again.
QByteArray EntryTextChecksum(const QString &text);

struct ListChanges {
    std::vector<int> added;   // numbers the previous version did not have
    std::vector<int> changed; // numbers whose text differs
    std::vector<int> removed; // numbers the new version no longer has
};

ListChanges CompareLists(const ListEntries &previous, const ListEntries &current);

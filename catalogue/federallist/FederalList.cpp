/*
 * Compares two loads of the list entry by entry and makes the checksum that ties a decision to an
 * entry's wording.
 */
#include "FederalList.h"

#include <QCryptographicHash>

QByteArray EntryTextChecksum(const QString &text)
{
    return QCryptographicHash::hash(text.toUtf8(), QCryptographicHash::Sha256).toHex();
}

ListChanges CompareLists(const ListEntries &previous, const ListEntries &current)
{
    ListChanges changes;
    // The map runs by number, so the changes come out ascending; only the text is compared, and a
    // new decision date alone is no change.
    for (const auto &[number, entry] : current) {
        const auto before = previous.find(number);
        if (before == previous.end())
            changes.added.push_back(number);
        else if (before->second.text != entry.text)
            changes.changed.push_back(number);
    }
    for (const auto &[number, entry] : previous)
        if (!current.count(number))
            changes.removed.push_back(number);
    return changes;
}

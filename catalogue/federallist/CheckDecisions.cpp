/*
 * Keeps verdicts in a hash under one text key for entry number, text checksum and record, and
 * picks the entries a new list version makes worth checking again.
 */
#include "CheckDecisions.h"

#include <algorithm>

namespace {

// Entry 12 with checksum ab and record 7 gives "12/ab/7"; a hexadecimal checksum holds no slash,
// so different triples cannot share a key.
QString pairKey(int entryNumber, const QByteArray &entryChecksum, qint64 key)
{
    return QStringLiteral("%1/%2/%3").arg(entryNumber).arg(QString::fromLatin1(entryChecksum)).arg(key);
}

} // namespace

QString VerdictText(Verdict verdict)
{
    return verdict == Verdict::Match ? QStringLiteral("совпадает") : QStringLiteral("не совпадает");
}

DecisionBook::DecisionBook(const std::vector<Decision> &decisions)
{
    for (const Decision &decision : decisions)
        Add(decision);
}

void DecisionBook::Add(const Decision &decision)
{
    verdicts_.insert(pairKey(decision.entryNumber, decision.entryChecksum, decision.key), decision.verdict);
}

std::optional<Verdict> DecisionBook::Find(int entryNumber, const QByteArray &entryChecksum, qint64 key) const
{
    const auto found = verdicts_.constFind(pairKey(entryNumber, entryChecksum, key));
    if (found == verdicts_.constEnd())
        return std::nullopt;
    return *found;
}

std::vector<int> EntriesToRecheck(const ListEntries &previous, const ListEntries &current)
{
    ListChanges changes = CompareLists(previous, current);
    // An entry is either added or changed, so no number comes twice: added 3, 9 and changed 5 give
    // 3, 5, 9 once sorted.
    std::vector<int> numbers = std::move(changes.added);
    numbers.insert(numbers.end(), changes.changed.begin(), changes.changed.end());
    std::sort(numbers.begin(), numbers.end());
    return numbers;
}

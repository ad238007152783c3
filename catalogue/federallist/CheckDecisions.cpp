#include "CheckDecisions.h"

namespace {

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

ListEntries EntriesToRecheck(const ListEntries &previous, const ListEntries &current)
{
    const ListChanges changes = CompareLists(previous, current);
    ListEntries entries;
    for (const std::vector<int> *numbers : {&changes.added, &changes.changed})
        for (const int number : *numbers)
            entries.emplace(number, current.at(number));
    return entries;
}

#pragma once
// The librarian's decisions on candidates, as values: an entry's text (by its checksum) and a
// record, "совпадает" or "не совпадает". A decision holds for the text it was taken on; the
// same pair is never asked about again while the entry keeps that text.

#include "FederalList.h"

#include <QDate>
#include <QHash>
#include <optional>
#include <vector>

enum class Verdict { Match, NoMatch };

// "совпадает", "не совпадает".
QString VerdictText(Verdict verdict);

struct Decision {
    int entryNumber = 0;
    QByteArray entryChecksum; // EntryTextChecksum of the entry's text when it was decided
    qint64 key = 0;           // Main's Key of the record
    Verdict verdict = Verdict::NoMatch;
    QDate date;
};

class DecisionBook {
public:
    DecisionBook() = default;
    explicit DecisionBook(const std::vector<Decision> &decisions);
    // A later decision on the same pair replaces the earlier one.
    void Add(const Decision &decision);
    std::optional<Verdict> Find(int entryNumber, const QByteArray &entryChecksum, qint64 key) const;

private:
    QHash<QString, Verdict> verdicts_;
};

// The numbers of the entries a check after a new load has to look at: those the previous
// version did not have and those whose text changed. The others' pairs were proposed and
// decided before.
std::vector<int> EntriesToRecheck(const ListEntries &previous, const ListEntries &current);

#include "Promotion.h"

#include <QRegularExpression>

namespace {

const QRegularExpression &classPattern()
{
    static const QRegularExpression pattern(QStringLiteral("^(\\d{1,2})(\\s*)(\\D.*)?$"));
    return pattern;
}

} // namespace

std::optional<int> ClassYear(const QString &group)
{
    const QRegularExpressionMatch match = classPattern().match(group.trimmed());
    if (!match.hasMatch())
        return std::nullopt;
    return match.captured(1).toInt();
}

QString PromotedGroup(const QString &group, int lastClass)
{
    const QRegularExpressionMatch match = classPattern().match(group.trimmed());
    if (!match.hasMatch())
        return group;
    const int year = match.captured(1).toInt();
    if (year >= lastClass)
        return kGraduatesGroup;
    return QString::number(year + 1) + match.captured(2) + match.captured(3);
}

std::vector<ReaderChange> PlanPromotion(const LendingIndex &index, int lastClass, const QDate &date)
{
    std::vector<ReaderChange> changes;
    for (const Reader &reader : index.Snapshot().readers) {
        if (reader.HasLeft() || reader.category != ReaderCategory::Pupil)
            continue;
        const QString group = PromotedGroup(reader.group, lastClass);
        const bool leaves = group == kGraduatesGroup && index.OpenLoansOf(reader.id).empty();
        if (group != reader.group || leaves)
            changes.push_back({reader.id, group, leaves ? date : QDate()});
    }
    return changes;
}

/*
 * Puts the scope of a stocktaking into words and turns a hand scanner's file into scans, which
 * share one time and workstation.
 */
#include "Stocktaking.h"

QString ScopeText(const StocktakingScope &scope)
{
    switch (scope.kind) {
    case StocktakingScope::Kind::WholeFund:
        return QStringLiteral("весь фонд");
    case StocktakingScope::Kind::OneFund:
        return QStringLiteral("%1 фонд").arg(FundName(scope.fund));
    case StocktakingScope::Kind::OnePlace:
        return QStringLiteral("место «%1»").arg(scope.place);
    }
    return {};
}

std::vector<StocktakingScan> ScansFromFile(const QByteArray &text, const QDateTime &time,
                                           const QString &workstation, const StocktakingScope &scope)
{
    // For a whole fund or one fund the place stays empty, so these scans say nothing of where the
    // copy stood.
    const QString place = scope.kind == StocktakingScope::Kind::OnePlace ? scope.place : QString();
    std::vector<StocktakingScan> scans;
    for (const QString &line : QString::fromUtf8(text).split(u'\n')) {
        // Trimming comes before the test for blank, so a line holding only a carriage return is
        // skipped.
        const QString barcode = line.trimmed();
        if (!barcode.isEmpty())
            scans.push_back({barcode, time, workstation, place});
    }
    return scans;
}

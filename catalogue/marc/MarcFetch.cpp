#include "MarcFetch.h"

#include "IsbnLookup.h"
#include "ZoomServer.h"
#include "catalogue/maintenance/Messages.h"

#include <QRegularExpression>

void CheckFetchTarget(const QString &target)
{
    static const QRegularExpression z3950(QStringLiteral("^(tcp:)?[^\\s/:]+:\\d{1,5}/\\S+$"));
    static const QRegularExpression sru(QStringLiteral("^https?://[^\\s/]+(/\\S*)?$"),
                                        QRegularExpression::CaseInsensitiveOption);
    if (!z3950.match(target).hasMatch() && !sru.match(target).hasMatch())
        throw EUsage(Tr(Msg::FetchBadTarget).arg(target));
}

namespace {

void count(FetchSummary &summary, FetchOutcome outcome)
{
    switch (outcome) {
    case FetchOutcome::Added:
        ++summary.added;
        break;
    case FetchOutcome::InCatalogue:
        ++summary.inCatalogue;
        break;
    case FetchOutcome::NotFound:
        ++summary.notFound;
        break;
    case FetchOutcome::Failed:
    case FetchOutcome::Refused:
        ++summary.failed;
        break;
    }
}

} // namespace

FetchSummary FetchRecords(const QString &cataloguePath, const QStringList &isbns, const FetchOptions &options,
                          const std::function<void(const FetchReport &)> &report)
{
    for (const QString &target : options.servers)
        CheckFetchTarget(target);
    CatalogueWriter writer(cataloguePath);
    BookIntake intake(writer, options.intake);
    std::vector<std::unique_ptr<ZoomServer>> servers;
    for (const QString &target : options.servers)
        servers.push_back(std::make_unique<ZoomServer>(target, options.timeoutSeconds));

    FetchSummary summary;
    for (const QString &isbn : isbns) {
        FetchReport outcome;
        outcome.isbn = isbn;
        BookValues values;
        if (!options.intake.allowDuplicates && intake.Holds(isbn)) {
            outcome.outcome = FetchOutcome::InCatalogue;
        } else if (const IsbnLookup lookup = AskInTurn(servers, isbn);
                   lookup.outcome != IsbnLookup::Outcome::Found) {
            outcome.outcome = lookup.outcome == IsbnLookup::Outcome::NotFound ? FetchOutcome::NotFound
                                                                              : FetchOutcome::Failed;
            outcome.detail = lookup.failures.join(QStringLiteral("; "));
        } else {
            outcome.server = lookup.server;
            values = lookup.values;
            QString refusal;
            QStringList notes;
            const BookIntake::Outcome added = intake.Add(values, notes, refusal);
            for (const QString &note : notes)
                summary.notes.push_back({isbn, note});
            outcome.outcome = added == BookIntake::Outcome::Added       ? FetchOutcome::Added
                              : added == BookIntake::Outcome::Duplicate ? FetchOutcome::InCatalogue
                                                                        : FetchOutcome::Refused;
            outcome.detail = added == BookIntake::Outcome::Refused ? refusal : values[3];
        }
        count(summary, outcome.outcome);
        report(outcome);
    }
    writer.Commit();
    return summary;
}

#include "MarcFetch.h"

#include "IsbnLookup.h"
#include "ZoomServer.h"
#include "catalogue/CatalogueSchema.h"
#include "catalogue/Messages.h"

#include <QRegularExpression>
#include <algorithm>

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

// Counts each server's failures, in the order the servers were asked.
void noteFailures(FetchSummary &summary, const std::vector<ServerFailure> &failures)
{
    for (const ServerFailure &failure : failures) {
        auto known = std::find_if(summary.failures.begin(), summary.failures.end(),
                                  [&](const ServerFailures &f) { return f.server == failure.server; });
        if (known == summary.failures.end())
            known = summary.failures.insert(summary.failures.end(), ServerFailures{failure.server, 0, {}});
        ++known->count;
        known->last = failure.reason;
    }
}

// Stores the book the servers gave and says how it went.
void store(BookIntake &intake, CatalogueWriter &writer, const IsbnLookup &lookup, FetchReport &outcome,
           FetchSummary &summary)
{
    outcome.server = lookup.server;
    QString refusal;
    QStringList notes;
    outcome.outcome = StoreFetchedBook(intake, writer, lookup, notes, refusal);
    for (const QString &note : notes)
        summary.notes.push_back({outcome.isbn, note});
    outcome.detail =
        outcome.outcome == FetchOutcome::Refused ? refusal : BookValue(lookup.values, BookField::Title);
}

} // namespace

FetchOutcome StoreFetchedBook(BookIntake &intake, CatalogueWriter &writer, const IsbnLookup &lookup,
                              QStringList &notes, QString &refusal)
{
    // What the lookup noted of the record (broken text, an ISBN given from the scan) is listed
    // with what the intake notes.
    notes.append(lookup.notes);
    // A record that does not say whose it is (no 003) is the server's that gave it.
    FullerRecord fuller = lookup.fuller;
    if (fuller.source.isEmpty() && !fuller.sourceId.isEmpty())
        fuller.source = lookup.server;
    const BookIntake::Outcome added = intake.Add(lookup.values, fuller, notes, refusal);
    writer.Commit();
    return added == BookIntake::Outcome::Added       ? FetchOutcome::Added
           : added == BookIntake::Outcome::Duplicate ? FetchOutcome::InCatalogue
                                                     : FetchOutcome::Refused;
}

FetchSummary FetchRecords(const CatalogueAddress &catalogue, const QStringList &isbns,
                          const FetchOptions &options, const std::function<void(const FetchReport &)> &report)
{
    for (const QString &target : options.servers)
        CheckFetchTarget(target);
    CatalogueWriter writer(catalogue);
    BookIntake intake(writer, options.intake);
    // The catalogue's ISBNs are read; no write lock is held while the servers are asked.
    writer.Commit();
    std::vector<std::unique_ptr<ZoomServer>> servers;
    for (const QString &target : options.servers)
        servers.push_back(std::make_unique<ZoomServer>(target, options.timeoutSeconds));

    FetchSummary summary;
    for (const QString &isbn : isbns) {
        FetchReport outcome;
        outcome.isbn = isbn;
        if (!options.intake.allowDuplicates && intake.Holds(isbn)) {
            outcome.outcome = FetchOutcome::InCatalogue;
        } else {
            const IsbnLookup lookup = AskInTurn(servers, isbn);
            noteFailures(summary, lookup.failures);
            if (lookup.outcome == IsbnLookup::Outcome::Found) {
                store(intake, writer, lookup, outcome, summary);
            } else {
                outcome.outcome = lookup.outcome == IsbnLookup::Outcome::NotFound ? FetchOutcome::NotFound
                                                                                  : FetchOutcome::Failed;
                outcome.detail = FailuresText(lookup.failures, QStringLiteral("; "));
            }
        }
        count(summary, outcome.outcome);
        report(outcome);
    }
    return summary;
}

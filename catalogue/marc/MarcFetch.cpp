#include "MarcFetch.h"

#include "MarcMapping.h"
#include "MarcSource.h"
#include "ZoomServer.h"
#include "catalogue/maintenance/Messages.h"

#include <QRegularExpression>

namespace {

// The record's eight fields, or why the bytes are no record.
bool mapFetched(const QByteArray &bytes, BookValues &values, QString &failure)
{
    try {
        const std::unique_ptr<MarcSource> source = OpenMarcSource(bytes, {});
        MarcReadItem item;
        if (!source->Next(item)) {
            failure = Tr(Msg::FetchNoRecord);
            return false;
        }
        if (!item.failure.isEmpty()) {
            failure = item.failure;
            return false;
        }
        values = MapRecord(item.record, item.flavour);
        return true;
    } catch (const Exception &refused) {
        failure = refused.Message();
        return false;
    }
}

} // namespace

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

// The first record the servers give for `isbn`, mapped; with what each server said otherwise.
bool askInTurn(std::vector<std::unique_ptr<ZoomServer>> &servers, const QString &isbn, FetchReport &report,
               BookValues &values)
{
    QStringList failures;
    for (const std::unique_ptr<ZoomServer> &server : servers) {
        QByteArray bytes;
        QString failure;
        const ZoomServer::Answer answer = server->Ask(isbn, bytes, failure);
        if (answer == ZoomServer::Answer::Found && mapFetched(bytes, values, failure)) {
            report.server = server->Target();
            return true;
        }
        if (!failure.isEmpty())
            failures.append(QStringLiteral("%1: %2").arg(server->Target(), failure));
    }
    report.outcome = failures.isEmpty() ? FetchOutcome::NotFound : FetchOutcome::Failed;
    report.detail = failures.join(QStringLiteral("; "));
    return false;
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
        } else if (askInTurn(servers, isbn, outcome, values)) {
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

// fetch CATALOGUE --server TARGET... (--isbn ISBN... | --isbn-file FILE): records by ISBN from
// Z39.50 and SRU servers, one line per ISBN as it is done and a summary at the end. Exit code 1
// when an ISBN was not found, failed or was no ISBN.

#include "Commands.h"

#include "catalogue/Messages.h"
#include "catalogue/TextDecoding.h"
#include "catalogue/exchange/InputFile.h"
#include "catalogue/isbn/IsbnList.h"
#include "catalogue/marc/MarcFetch.h"

namespace {

std::vector<ScannedIsbn> isbnsOf(const CommandLine &line)
{
    const bool listed = !line.isbns.isEmpty();
    if (listed == !line.isbnFile.isEmpty())
        throw EUsage(Tr(Msg::FetchNeedsIsbns));
    if (!listed && line.arguments.size() > 1)
        throw EUsage(Tr(Msg::WrongArgumentCount).arg(line.command));
    if (listed) {
        // "--isbn A B C": the words after the catalogue are ISBNs too.
        std::vector<ScannedIsbn> scanned;
        for (const QString &isbn : line.isbns + line.arguments.mid(1))
            scanned.push_back(ParseIsbn(isbn));
        return scanned;
    }
    return ReadIsbnList(DecodeText(ReadInputFile(line.isbnFile)).text);
}

int timeoutOf(const CommandLine &line)
{
    if (line.timeout.isEmpty())
        return FetchOptions().timeoutSeconds;
    bool ok = false;
    const int seconds = line.timeout.toInt(&ok);
    if (!ok || seconds < 1 || seconds > 600)
        throw EUsage(Tr(Msg::FetchBadTimeout).arg(line.timeout));
    return seconds;
}

QString lineFor(const FetchReport &report)
{
    switch (report.outcome) {
    case FetchOutcome::Added:
        return Tr(Msg::FetchAdded).arg(report.isbn, report.server, report.detail);
    case FetchOutcome::InCatalogue:
        return Tr(Msg::FetchInCatalogue).arg(report.isbn);
    case FetchOutcome::NotFound:
        return Tr(Msg::FetchNotFound).arg(report.isbn);
    case FetchOutcome::Failed:
        return Tr(Msg::FetchFailed).arg(report.isbn, ForeignTextInLanguage(report.detail));
    case FetchOutcome::Refused:
        break;
    }
    return Tr(Msg::FetchRefused).arg(report.isbn, ForeignTextInLanguage(report.detail));
}

} // namespace

int RunFetch(const CommandLine &line, Console &console)
{
    RequireUsageAtLeast(line, 1,
                        {"--server", "--isbn", "--isbn-file", "--timeout", "--strict", "--allow-duplicates"});
    if (line.servers.isEmpty())
        throw EUsage(Tr(Msg::FetchNeedsServer));
    FetchOptions options;
    options.servers = line.servers;
    options.timeoutSeconds = timeoutOf(line);
    options.intake.strict = line.strict;
    options.intake.allowDuplicates = line.allowDuplicates;
    options.intake.authorTable = AuthorTableFor(line.arguments[0]);
    for (const QString &target : options.servers)
        CheckFetchTarget(target);

    QStringList isbns;
    int rejected = 0;
    for (const ScannedIsbn &scanned : isbnsOf(line)) {
        if (scanned.isbn.isEmpty()) {
            console.err << Tr(Msg::FetchIsbnSkipped).arg(scanned.where, scanned.problem) << Qt::endl;
            ++rejected;
        } else {
            isbns.append(scanned.isbn);
        }
    }
    const FetchSummary summary =
        FetchRecords(line.arguments[0], isbns, options,
                     [&](const FetchReport &report) { console.out << lineFor(report) << Qt::endl; });
    for (const SkippedRow &note : summary.notes)
        console.err << "  " << note.where << ": " << note.reason << '\n';
    for (const ServerFailures &server : summary.failures)
        console.err
            << Tr(Msg::FetchServerFailures).arg(server.server, QString::number(server.count), server.last)
            << '\n';
    console.err.flush();
    console.out << Tr(Msg::FetchSummary)
                       .arg(summary.added)
                       .arg(line.arguments[0])
                       .arg(summary.inCatalogue)
                       .arg(summary.notFound)
                       .arg(summary.failed)
                       .arg(rejected)
                << Qt::endl;
    // Work is left for the librarian when any ISBN brought no record.
    return summary.notFound + summary.failed + rejected == 0 ? 0 : 1;
}

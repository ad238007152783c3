#pragma once
// Fetching records by ISBN from other libraries' catalogues with YAZ's ZOOM client: Z39.50
// targets ("host:port/database") and SRU base URLs ("http://host:port/path"). For each ISBN the
// servers are asked in turn and the first record found is added with the MARC mapping; every
// ISBN gets its own outcome, so one server's silence costs only that server.

#include "IsbnLookup.h"
#include "catalogue/exchange/BookIntake.h"

#include <functional>

struct FetchOptions {
    QStringList servers;
    int timeoutSeconds = 10; // per server and step (connect, search, retrieve)
    IntakeOptions intake;
};

enum class FetchOutcome { Added, InCatalogue, NotFound, Failed, Refused };

struct FetchReport {
    QString isbn;
    FetchOutcome outcome = FetchOutcome::NotFound;
    QString server; // the one that gave the record
    QString detail; // the title added, or what each server said
};

struct ServerFailures {
    QString server;
    int count = 0;
    QString last; // what the server said the last time
};

struct FetchSummary {
    int added = 0;
    int inCatalogue = 0;
    int notFound = 0;
    int failed = 0;
    std::vector<SkippedRow> notes;        // values cut to fit
    std::vector<ServerFailures> failures; // every server that failed, even where a later one found the book
};

// Refuses (throws EUsage) a target that is neither form.
void CheckFetchTarget(const QString &target);

// Stores the book that `lookup` found through `intake`, at once and durably: the book and its
// fuller record in one transaction of `writer`, committed before this returns. Says whether it
// was added, was in the catalogue already, or was refused (`refusal` says why; nothing of it is
// stored then); what was cut to fit goes to `notes`. The fetch and the ISBN window store
// every book they find through it.
FetchOutcome StoreFetchedBook(BookIntake &intake, CatalogueWriter &writer, const IsbnLookup &lookup,
                              QStringList &notes, QString &refusal);

// Asks for each of `isbns` (13 digits each) and stores each book found at once, in a short
// transaction of its own, before `report` hears of it: a run stopped half-way keeps every book
// reported added, and other programs writing the catalogue wait only for one insert at a time.
FetchSummary FetchRecords(const CatalogueAddress &catalogue, const QStringList &isbns,
                          const FetchOptions &options,
                          const std::function<void(const FetchReport &)> &report);

#pragma once
// Fetching records by ISBN from other libraries' catalogues with YAZ's ZOOM client: Z39.50
// targets ("host:port/database") and SRU base URLs ("http://host:port/path"). For each ISBN the
// servers are asked in turn and the first record found is added with the MARC mapping; every
// ISBN gets its own outcome, so one server's silence costs only that server.

#include "catalogue/maintenance/BookIntake.h"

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

struct FetchSummary {
    int added = 0;
    int inCatalogue = 0;
    int notFound = 0;
    int failed = 0;
    std::vector<SkippedRow> notes; // values cut to fit
};

// Refuses (throws EUsage) a target that is neither form.
void CheckFetchTarget(const QString &target);

// Asks for each of `isbns` (13 digits each) and stores what was found in one transaction at the
// end; `report` hears of each ISBN as it is done.
FetchSummary FetchRecords(const QString &cataloguePath, const QStringList &isbns, const FetchOptions &options,
                          const std::function<void(const FetchReport &)> &report);

#pragma once
// Brings the records of RUSMARC, UNIMARC and MARC 21 files (ISO 2709 or MARCXML) into a
// catalogue in one transaction: all of them or none. A record that cannot be read stops the
// import with its number and place, unless the librarian asks to leave such records out.

#include "MarcSource.h"
#include "catalogue/exchange/BookIntake.h"
#include "catalogue/store/CatalogueAddress.h"

struct MarcImportOptions {
    MarcReadOptions read;
    IntakeOptions intake;
    bool skipBadRecords = false; // list records that cannot be read (or are refused) and go on
    Progress progress;
    bool dryRun = false; // roll back at the end: see ImportOptions
    RecordStored stored;
    // Where a dry run keeps each record it would store, fitted, for StoreDecidedRecords();
    // with it the dry run decides as the import would but writes nothing.
    IncomingRecords *kept = nullptr;
};

struct MarcImportResult {
    int imported = 0;
    int duplicates = 0;
    std::vector<SkippedRow> skipped; // records left out: unreadable or refused
    std::vector<SkippedRow> notes;   // values cut, duplicates left out, text mended
};

// Throws Exception naming the file and record ("a.mrc: record 2 (byte 127): ...") for the
// first record that cannot be read or stored, and stores nothing; with skipBadRecords such
// records are listed instead. A missing file or a foreign catalogue always stops the import.
MarcImportResult ImportMarc(const CatalogueAddress &catalogue, const QStringList &files,
                            const MarcImportOptions &options = {});

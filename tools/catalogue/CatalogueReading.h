#pragma once
// The catalogue that describe, cards and list read: a file (opened read-only, refused as the
// program refuses it) or a server (opened as a workstation opens it), and the records the
// command line chooses from it.

#include "CommandLine.h"

#include "catalogue/description/CatalogueBooks.h"
#include "catalogue/store/CatalogueAddress.h"

#include <memory>

class ReadOnlyCatalogue;
class TADOConnection;

class ChosenCatalogue {
public:
    explicit ChosenCatalogue(const CatalogueAddress &catalogue);
    ~ChosenCatalogue();

    // The records that --key (in the order given) or --since-key choose, else every record in
    // key order; a key with no record is refused.
    std::vector<CatalogueBook> Books(const CommandLine &line);

private:
    std::unique_ptr<ReadOnlyCatalogue> file_;
    std::unique_ptr<TADOConnection> server_;
    TADOConnection *connection_ = nullptr;
};

// Refuses (EUsage) both --key and --since-key, and keys that are not whole numbers from 1.
BookSelection SelectionOf(const CommandLine &line);

// What cards and list print: the records the command line chooses from its catalogue, checked
// before anything is read (the choice of keys, an output file `out` that exists already) and
// refused when none is chosen.
std::vector<CatalogueBook> BooksToPrint(const CommandLine &line, const QString &out);

#pragma once
// Looks a catalogue over without changing it: the database file's own integrity check, the
// table as the program opens it (the same checks, the same texts), and every ISBN's check digit.

#include "catalogue/ImportTypes.h"
#include "catalogue/isbn/Isbn.h"
#include "catalogue/store/CatalogueAddress.h"

struct IsbnFinding {
    qint64 key = 0;
    QString isbn;
    IsbnCheck check;
    QString author, title; // what the librarian knows the record by
    qint64 ordinal = 0;    // its place in the order of entry, from 1
};

// How a finding names its record for the librarian: author and title ("Пушкин А. С.,
// «Евгений Онегин»"), or its place in the order of entry when it has neither.
QString RecordName(const IsbnFinding &finding);

struct CheckReport {
    QStringList integrity;          // the integrity check's findings; empty when the file is sound
    QString tableFailure;           // what the program would report opening Main; empty when it opens
    std::vector<IsbnFinding> isbns; // only values that are wrong, in Key order
    int ProblemCount() const
    {
        return int(integrity.size()) + (tableFailure.isEmpty() ? 0 : 1) + int(isbns.size());
    }
};

// Throws Exception naming the file for one that cannot be looked at (missing, an Access file,
// no SQLite database), or the server's refusal. The ISBNs are read only when the program could
// open the table, all as the catalogue stood at one moment.
CheckReport CheckCatalogue(const CatalogueAddress &catalogue, const Progress &progress = {});

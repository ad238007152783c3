#pragma once
// The last step of bringing a record from elsewhere into the catalogue, shared by import-marc,
// fetch and import-csv: a book whose ISBN the catalogue already holds is left out, values longer than
// their columns are cut at a word boundary (or refused, when the librarian asks for that), and
// the rest goes to the writer's transaction. Everything that was changed or left out is noted.

#include "CatalogueWriter.h"

#include <set>

struct IntakeOptions {
    bool strict = false;          // refuse a value too long instead of cutting it
    bool allowDuplicates = false; // add a book whose ISBN is already in the catalogue
};

class BookIntake {
public:
    // Reads the ISBNs already in the catalogue through `writer`.
    BookIntake(CatalogueWriter &writer, const IntakeOptions &options);

    enum class Outcome { Added, Duplicate, Refused };
    // What was cut or left out is added to `notes`; a refusal's reason (a value too long under
    // `strict`, a record with no value at all, the database's refusal) goes to `refusal`, and
    // nothing of the record is stored.
    // The fuller record goes with the book into Details, its values cut or refused as the
    // book's are; one with no value adds no row.
    Outcome Add(BookValues values, QStringList &notes, QString &refusal)
    {
        return Add(values, {}, notes, refusal);
    }
    Outcome Add(BookValues values, FullerRecord fuller, QStringList &notes, QString &refusal);

    // True when a book with this ISBN (either form) is in the catalogue or was added.
    bool Holds(const QString &isbn) const;

private:
    QString fit(BookValues &values, QStringList &notes);
    QString fit(FullerRecord &fuller, QStringList &notes);

    CatalogueWriter &writer_;
    IntakeOptions options_;
    std::set<QString> isbns_;
};

// `value` cut to at most `size` characters, at the last blank that keeps it within (or at
// `size` itself when the first word is already longer), without the ISBD separator before
// the cut.
QString CutAtWord(const QString &value, int size);

// The record as BookIntake stores it: every value cut at a word to its column's size.
BookValues CutToColumns(BookValues values);
FullerRecord CutToColumns(FullerRecord fuller);

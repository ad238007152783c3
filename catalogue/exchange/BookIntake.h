#pragma once
// The last step of bringing a record from elsewhere into the catalogue, shared by import-marc,
// fetch and import-csv: a book the catalogue already holds is left out (the same ISBN, the same
// record of the same source, or, for a record with neither, the same author, title, year and
// publisher), values longer than their columns are cut at a word boundary (or refused, when the
// librarian asks for that) with the whole value kept in the fuller record, and the rest goes to
// the writer's transaction. Everything that was changed or left out is noted, a wrong ISBN too.

#include "catalogue/RecordPlace.h"
#include "catalogue/store/CatalogueWriter.h"
#include "catalogue/store/MeasuredRecord.h"

#include "catalogue/shelfmarks/AuthorTable.h"

#include <QSet>
#include <memory>

struct IntakeOptions {
    bool strict = false;          // refuse a value too long instead of cutting it
    bool allowDuplicates = false; // add a book whose ISBN is already in the catalogue
    bool checkOnly = false;       // decide everything as for storing, but store nothing
    // The library's author table (LibraryAuthorTable.h): with it an empty author mark of the
    // fuller record is filled from the book's author and title; without it marks stay as given.
    std::shared_ptr<const AuthorTable> authorTable;
};

// One record read from a file and decided on by a check-only run, and where it stands there
// ("record 5"): its values fitted and measured as they will be stored, and the keys it is
// known by, so that storing it needs neither a second reading nor a second fitting.
struct IncomingRecord {
    RecordPlace where;
    MeasuredRecord record; // with its keys, read in place
    // Its ISBN as looked for, and its source and identifier there; empty without them.
    QString IsbnKey() const { return record.Key(0); }
    QString SourceKey() const { return record.Key(1); }
};

class BookIntake {
public:
    // Reads the ISBNs and source identifiers already in the catalogue through `writer`.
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
    // Checking only, `decided` (when given) gets the record of an Added outcome as it would
    // be stored: its values fitted to their columns and measured, and its keys. `fitted`, when
    // given, gets the book values as they are (or would be) stored.
    Outcome Add(BookValues values, FullerRecord fuller, QStringList &notes, QString &refusal,
                IncomingRecord *decided = nullptr, BookValues *fitted = nullptr);
    // Stores a record that Add() decided on in a check-only run, fitted already and told apart
    // from the records before it: left out only where the catalogue holds it by now (another
    // workstation added it meanwhile). Holds() does not learn of it.
    Outcome AddDecided(const IncomingRecord &record, QStringList &notes, QString &refusal);

    // True when a book with this ISBN (either form, or the same text where its check digit is
    // wrong) is in the catalogue or was added.
    bool Holds(const QString &isbn) const;

private:
    QString fit(BookValues &values, FullerRecord &fuller, QStringList &notes);
    QString fit(FullerRecord &fuller, QStringList &notes);
    void fillAuthorMark(const BookValues &values, FullerRecord &fuller, QStringList &notes) const;
    // Why the record is one the catalogue holds already, or an empty string. `isbnKey` is
    // the key of its ISBN as Main holds it.
    QString duplicateOf(const BookValues &given, const FullerRecord &fuller, const QString &isbnKey);
    QString duplicateOf(const IncomingRecord &record);
    // Why a record with neither ISBN nor identifier is a book the catalogue holds, or an
    // empty string; `values` as Main holds them.
    QString duplicateBook(const BookValues &values);
    void remember(const QString &isbnKey, const QString &sourceKey, const BookValues &values);

    CatalogueWriter &writer_;
    IntakeOptions options_;
    // Hashed: the ISBNs and identifiers of a large catalogue are many, the source's prefix
    // shared by all of one file's.
    QSet<QString> isbns_;
    QSet<QString> sources_; // "source\x1fidentifier"
    // Normalised author, title, year and publisher of the books without ISBN or identifier,
    // read from the catalogue when the first such record comes.
    QSet<QString> books_;
    bool booksRead_ = false;
};

// Stores records that a check-only run decided on (BookIntake::Add's `decided`) into `catalogue`
// in one transaction, asking it again: a book it holds by now is left out, a record it refuses
// listed. `progress` counts records.
ImportResult StoreDecidedRecords(const CatalogueAddress &catalogue, const IncomingRecords &records,
                                 const IntakeOptions &options, const Progress &progress = {});

// `value` cut to at most `size` characters, at the last blank that keeps it within (or at
// `size` itself when the first word is already longer), without the ISBD separator before
// the cut and without a bracket it opened and did not close.
QString CutAtWord(const QString &value, int size);
// The value of book column `column` as Main holds it: whole when it fits; an extent too long for
// Объем as its number of pages ("499 с." from "X, 499, [1] с."); anything else cut at a word.
QString CutToColumn(const QString &value, int column);

// The record as BookIntake stores it: every value cut at a word to its column's size.
BookValues CutToColumns(BookValues values);
FullerRecord CutToColumns(FullerRecord fuller);

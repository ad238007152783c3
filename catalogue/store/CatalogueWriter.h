#pragma once
// Adds records to a catalogue inside one transaction, so an import stores all its rows or none.
// The catalogue is a file or, named by a postgresql:// address, the table Main on a server.
// Each record is stored in composed Unicode form (NFC) and held to the catalogue's column sizes
// before the database sees it.

#include "catalogue/ImportTypes.h"
#include "catalogue/description/FullerRecord.h"
#include "catalogue/store/CatalogueAddress.h"

#include "catalogue/store/BulkWriter.h"
#include "catalogue/store/MeasuredRecord.h"

#include <memory>

class BulkWriter;
class CatalogueStore;

class CatalogueWriter {
public:
    // Opens the catalogue as the program does, refusing what the program would refuse (a
    // missing or foreign file, a table Main it cannot open; a server without Main, or a role
    // that may not add records), and starts the transaction.
    explicit CatalogueWriter(const CatalogueAddress &catalogue);
    ~CatalogueWriter(); // rolls back what was added since the last Commit()

    // Adds one record; returns an empty string, or why the record does not fit (a value longer
    // than its column, or the database's refusal), in which case nothing of it is stored.
    // After a Commit() the next record starts a new transaction.
    // The fuller record, when it has any value, goes into Details under the record's key with
    // the record, all or nothing: a value too long for its column refuses the whole record.
    QString Add(const BookValues &values, const FullerRecord &fuller = {});
    // The same with the record's key given, for a copy that keeps the keys of its source.
    QString AddWithKey(qint64 key, const BookValues &values, const FullerRecord &fuller = {});
    // Why Add() would refuse the record by its sizes, or an empty string; stores nothing. With
    // `measured`, a record that fits is also given there as Add() would store it, with `keys`.
    QString Check(const BookValues &values, const FullerRecord &fuller, MeasuredRecord *measured = nullptr,
                  const RecordKeys &keys = {}) const;
    // Adds a record that Check() measured, as Add() above. The writer keeps pointers into the
    // record until the transaction ends: it must live until Commit() or the writer's end.
    QString Add(const MeasuredRecord &record);
    void Commit();
    // The key of the record stored last, 0 before the first.
    qint64 LastAddedKey() const;

    // Every value of book column `column` (0 for УДК ... 7 for ISBN) stored so far, this
    // transaction's included; empty values are left out.
    QStringList ColumnValues(int column) const;
    // For each record stored so far, the values of the Main columns and then of the Details
    // columns named (empty where a record has none, or the catalogue lacks the column).
    std::vector<QStringList> Rows(const QStringList &mainColumns, const QStringList &detailsColumns) const;

private:
    QString add(std::optional<qint64> key, const BookValues &values, const FullerRecord &fuller);
    // The values composed as the backend stores them, or why they do not fit.
    static QString measure(const BookValues &values, const FullerRecord &fuller, RecordTexts &composed);

    std::unique_ptr<CatalogueStore> store_;
    std::unique_ptr<BulkWriter> bulk_;
};

#pragma once
// Where a CatalogueWriter stores its records: a store's writer of many records. The writer has
// composed and measured the values already; a bulk writer only stores them inside its store's
// transaction, beginning a new one when the last was committed.

#include "catalogue/description/FullerRecord.h"

#include <QByteArray>
#include <QString>
#include <QStringList>
#include <array>
#include <optional>
#include <vector>

// The eight book values as UTF-8; an empty value is stored as no value (NULL).
using BookValuesUtf8 = std::array<QByteArray, 8>;
// The fuller record's values as UTF-8, in the order of kFullerColumns; all empty: no row in
// Details.
using FullerValuesUtf8 = std::array<QByteArray, kFullerColumns.size()>;

class CatalogueStore;

class BulkWriter {
public:
    virtual ~BulkWriter() = default; // rolls back an open transaction

    // Stores one record, with its key when one is given, and its fuller record in Details when
    // that has any value (the table made where the catalogue has none yet). Returns the
    // database's refusal by one of its rules (nothing of the record, in Main nor in Details, is
    // then stored and the transaction goes on); any other failure throws.
    virtual QString Insert(std::optional<qint64> key, const BookValuesUtf8 &values,
                           const FullerValuesUtf8 &fuller) = 0;
    virtual void Commit() = 0;
    // The key of the record stored last; 0 before the first.
    qint64 LastKey() const { return lastKey_; }
    // Every non-empty value of book column `column`, this transaction's included.
    QStringList ColumnValues(int column);
    // The values of the named columns of Main and of Details (empty where a book has no fuller
    // record, or the catalogue's Details lacks the column) of every book, this transaction's
    // included, each row the Main columns first.
    virtual std::vector<QStringList> Rows(const QStringList &mainColumns,
                                          const QStringList &detailsColumns) = 0;

protected:
    explicit BulkWriter(CatalogueStore &store) : store_(store) {}
    // Begins the writer's transaction where none is open.
    virtual void begin() = 0;

    CatalogueStore &store_;
    qint64 lastKey_ = 0;
};

// Whether the fuller record has any value, and so a row in Details.
bool AnyFullerValue(const FullerValuesUtf8 &fuller);

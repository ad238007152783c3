#pragma once
// Where a CatalogueWriter stores its records: a catalogue file (SQLite) or the table Main on a
// PostgreSQL server. The writer has composed and measured the values already; a backend only
// stores them inside its transaction, beginning a new one when the last was committed.

#include "catalogue/description/FullerRecord.h"
#include "catalogue/description/FullerRecordSchema.h"

#include <QByteArray>
#include <QString>
#include <QStringList>
#include <array>
#include <memory>
#include <optional>
#include <vector>

// The eight book values as UTF-8; an empty value is stored as no value (NULL).
using BookValuesUtf8 = std::array<QByteArray, 8>;
// The fuller record's values as UTF-8, in the order of kFullerColumns; all empty: no row in
// Details.
using FullerValuesUtf8 = std::array<QByteArray, kFullerColumns.size()>;

class CatalogueWriterBackend {
public:
    virtual ~CatalogueWriterBackend() = default; // rolls back an open transaction

    // Stores one record, with its key when one is given, and its fuller record in Details when
    // that has any value (the table made where the catalogue has none yet). Returns the
    // database's refusal by one of its rules (nothing of the record, in Main nor in Details, is
    // then stored and the transaction goes on); any other failure throws.
    virtual QString Insert(std::optional<qint64> key, const BookValuesUtf8 &values,
                           const FullerValuesUtf8 &fuller) = 0;
    virtual void Commit() = 0;
    // Every non-empty value of book column `column`, this transaction's included.
    virtual QStringList ColumnValues(int column) = 0;
    // See CatalogueWriter::Rows().
    virtual std::vector<QStringList> Rows(const QStringList &mainColumns,
                                          const QStringList &detailsColumns) = 0;
};

// The SELECT of CatalogueWriter::Rows() for an engine that quotes names with `quote`; `present`
// says which of Details' columns the catalogue has (a column it lacks reads as NULL).
QString RowsSelect(const QStringList &mainColumns, const QStringList &detailsColumns,
                   const DetailsColumns &present, const std::function<QString(const QString &)> &quote);

// Opens the catalogue file at `path` as the program does; throws what the program would show.
std::unique_ptr<CatalogueWriterBackend> OpenCatalogueFileWriter(const QString &path);
// Connects to `server` and refuses a database without the table Main or a role that may not
// add records there.
std::unique_ptr<CatalogueWriterBackend> OpenServerCatalogueWriter(const QString &server);

/*
 * Adds records to one catalogue through a store and its bulk writer, both opened by the
 * constructor. Values given to Add() or AddWithKey() are composed and measured, turned into UTF-8
 * and inserted. A caller may instead run Check() first and pass the MeasuredRecord it fills to the
 * other Add(), which inserts without measuring again.
 */
#include "CatalogueWriter.h"

#include "CatalogueAccess.h"
#include "catalogue/CatalogueSchema.h"
#include "catalogue/Messages.h"
#include "catalogue/TextDecoding.h"
#include "catalogue/store/CatalogueStore.h"
#include "platform/data/snapshot/TextOrder.h"
#include "platform/failure/Exception.h"

namespace {

// The checks run from the general to the particular: the file before it is opened, the table Main
// before the right to add to it, so the exception names the first obstacle met.
std::unique_ptr<CatalogueStore> openForAdding(const CatalogueAddress &catalogue)
{
    if (!catalogue.IsServer())
        CheckCatalogueFile(catalogue.Path());
    std::unique_ptr<CatalogueStore> store = OpenCatalogueStore(catalogue);
    RequireCatalogueTable(*store);
    if (!store->MayAddRecords())
        throw Exception(Tr(Msg::ServerMayNotAdd).arg(store->UserName(), store->DatabaseName()));
    return store;
}

} // namespace

// The bulk writer works on the store, so store_ is declared first: it is built before bulk_ and
// destroyed after it.
CatalogueWriter::CatalogueWriter(const CatalogueAddress &catalogue)
    : store_(openForAdding(catalogue)), bulk_(store_->OpenBulkWriter())
{
}

CatalogueWriter::~CatalogueWriter() = default;

QString CatalogueWriter::Add(const BookValues &values, const FullerRecord &fuller)
{
    return add(std::nullopt, values, fuller);
}

QString CatalogueWriter::AddWithKey(qint64 key, const BookValues &values, const FullerRecord &fuller)
{
    return add(key, values, fuller);
}

QString CatalogueWriter::Check(const BookValues &values, const FullerRecord &fuller, MeasuredRecord *measured,
                               const RecordKeys &keys) const
{
    RecordTexts composed;
    QString refusal = measure(values, fuller, composed);
    // A refused record leaves `measured` as the caller gave it.
    if (measured && refusal.isEmpty())
        *measured = MeasuredRecord(composed, keys);
    return refusal;
}

QString CatalogueWriter::Add(const MeasuredRecord &record)
{
    return bulk_->Insert(std::nullopt, record.Book(), record.Fuller());
}

QString CatalogueWriter::add(std::optional<qint64> key, const BookValues &values, const FullerRecord &fuller)
{
    RecordTexts composed;
    if (QString refusal = measure(values, fuller, composed); !refusal.isEmpty())
        return refusal;
    BookValuesUtf8 utf8;
    FullerValuesUtf8 details;
    for (size_t c = 0; c < utf8.size(); ++c)
        utf8[c] = composed[c].toUtf8();
    // One array holds the book values followed by the fuller ones, as measure() laid them out, so
    // fuller value c sits utf8.size() places further on.
    for (size_t c = 0; c < details.size(); ++c)
        details[c] = composed[utf8.size() + c].toUtf8();
    return bulk_->Insert(key, utf8, details);
}

// Stops at the first value that is too long, leaving `composed` only partly filled, so callers use
// it only after an empty answer. A value exactly as long as its column passes.
QString CatalogueWriter::measure(const BookValues &values, const FullerRecord &fuller, RecordTexts &composed)
{
    for (size_t c = 0; c < values.size(); ++c) {
        // Imported text is stored composed (ё as one character, not е and a diaeresis, as
        // some programs export it), which is also the form its length is measured in.
        QString &value = composed[c] = TextOrder::Composed(values[c]);
        if (CharacterCount(value) > kBookColumns[c].size)
            return Tr(Msg::ValueTooLong)
                .arg(QString::fromUtf16(kBookColumns[c].name))
                .arg(kBookColumns[c].size);
    }
    // Fuller values are trimmed before they are measured, so spaces at their ends neither count
    // nor get stored; the book values above keep theirs.
    for (size_t c = 0; c < kFullerColumns.size(); ++c) {
        QString &value = composed[values.size() + c] =
            TextOrder::Composed((fuller.*kFullerColumns[c].member).trimmed());
        if (CharacterCount(value) > kFullerColumns[c].size)
            return Tr(Msg::ValueTooLong).arg(FullerColumnName(int(c))).arg(kFullerColumns[c].size);
    }
    return {};
}

void CatalogueWriter::Commit()
{
    bulk_->Commit();
}

qint64 CatalogueWriter::LastAddedKey() const
{
    return bulk_->LastKey();
}

QStringList CatalogueWriter::ColumnValues(int column) const
{
    return bulk_->ColumnValues(column);
}

std::vector<QStringList> CatalogueWriter::Rows(const QStringList &mainColumns,
                                               const QStringList &detailsColumns) const
{
    return bulk_->Rows(mainColumns, detailsColumns);
}

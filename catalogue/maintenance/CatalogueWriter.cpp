#include "CatalogueWriter.h"

#include "CatalogueWriterBackend.h"
#include "Messages.h"
#include "ServerCatalogue.h"
#include "TextDecoding.h"
#include "catalogue/CatalogueSchema.h"
#include "platform/data/snapshot/TextOrder.h"

CatalogueWriter::CatalogueWriter(const QString &catalogue)
    : backend_(IsServerAddress(catalogue) ? OpenServerCatalogueWriter(catalogue)
                                          : OpenCatalogueFileWriter(catalogue))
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

QString CatalogueWriter::Check(const BookValues &values, const FullerRecord &fuller) const
{
    BookValuesUtf8 utf8;
    FullerValuesUtf8 details;
    return measure(values, fuller, utf8, details);
}

QString CatalogueWriter::add(std::optional<qint64> key, const BookValues &values, const FullerRecord &fuller)
{
    BookValuesUtf8 utf8;
    FullerValuesUtf8 details;
    if (QString refusal = measure(values, fuller, utf8, details); !refusal.isEmpty())
        return refusal;
    return backend_->Insert(key, utf8, details);
}

QString CatalogueWriter::measure(const BookValues &values, const FullerRecord &fuller, BookValuesUtf8 &utf8,
                                 FullerValuesUtf8 &details)
{
    for (size_t c = 0; c < values.size(); ++c) {
        // Imported text is stored composed (ё as one character, not е and a diaeresis, as
        // some programs export it), which is also the form its length is measured in.
        const QString value = TextOrder::Composed(values[c]);
        if (CharacterCount(value) > kBookColumns[c].size)
            return Tr(Msg::ValueTooLong)
                .arg(QString::fromUtf16(kBookColumns[c].name))
                .arg(kBookColumns[c].size);
        utf8[c] = value.toUtf8();
    }
    for (size_t c = 0; c < kFullerColumns.size(); ++c) {
        const QString value = TextOrder::Composed((fuller.*kFullerColumns[c].member).trimmed());
        if (CharacterCount(value) > kFullerColumns[c].size)
            return Tr(Msg::ValueTooLong).arg(FullerColumnName(int(c))).arg(kFullerColumns[c].size);
        details[c] = value.toUtf8();
    }
    return {};
}

void CatalogueWriter::Commit()
{
    backend_->Commit();
}

QStringList CatalogueWriter::ColumnValues(int column) const
{
    return backend_->ColumnValues(column);
}

std::vector<QStringList> CatalogueWriter::Rows(const QStringList &mainColumns,
                                               const QStringList &detailsColumns) const
{
    return backend_->Rows(mainColumns, detailsColumns);
}

QString RowsSelect(const QStringList &mainColumns, const QStringList &detailsColumns,
                   const DetailsColumns &present, const std::function<QString(const QString &)> &quote)
{
    QStringList columns;
    for (const QString &name : mainColumns)
        columns.append(QStringLiteral("m.") + quote(name));
    bool joined = false;
    for (const QString &name : detailsColumns) {
        bool there = false;
        for (int c = 0; c < int(kFullerColumns.size()); ++c)
            there = there || (present[size_t(c)] && FullerColumnName(c) == name);
        columns.append(there ? QStringLiteral("d.") + quote(name) : QStringLiteral("NULL"));
        joined = joined || there;
    }
    QString from = quote(kCatalogueTable) + QStringLiteral(" m");
    if (joined)
        from += QStringLiteral(" LEFT JOIN %1 d ON d.%2 = m.%2").arg(quote(kDetailsTable), quote(kKeyColumn));
    return QStringLiteral("SELECT %1 FROM %2").arg(columns.join(u','), from);
}

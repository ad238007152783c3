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

QString CatalogueWriter::Add(const BookValues &values)
{
    return add(std::nullopt, values);
}

QString CatalogueWriter::AddWithKey(qint64 key, const BookValues &values)
{
    return add(key, values);
}

QString CatalogueWriter::add(std::optional<qint64> key, const BookValues &values)
{
    BookValuesUtf8 utf8;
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
    return backend_->Insert(key, utf8);
}

void CatalogueWriter::Commit()
{
    backend_->Commit();
}

QStringList CatalogueWriter::ColumnValues(int column) const
{
    return backend_->ColumnValues(column);
}

#include "CsvExport.h"

#include "CatalogueAccess.h"
#include "ExportFile.h"
#include "Messages.h"
#include "ReadOnlyCatalogue.h"
#include "catalogue/CatalogueSchema.h"
#include "catalogue/description/FullerRecord.h"
#include "catalogue/store/CatalogueStore.h"

namespace {

QString quoted(const QString &field)
{
    if (!field.contains(u',') && !field.contains(u'"') && !field.contains(u'\n') && !field.contains(u'\r'))
        return field;
    QString text = field;
    text.replace(u'"', QStringLiteral("\"\""));
    return u'"' + text + u'"';
}

QStringList bookColumnNames()
{
    QStringList names;
    for (int c = 0; c < int(kBookColumns.size()); ++c)
        names.append(BookColumnName(c));
    return names;
}

} // namespace

QString CsvLine(const QStringList &fields)
{
    QStringList cells;
    for (const QString &field : fields)
        cells.append(quoted(field));
    return cells.join(u',') + QStringLiteral("\r\n");
}

int ExportCsv(const CatalogueAddress &catalogue, const QString &csvPath, const CsvExportOptions &options)
{
    CatalogueForReading reading(catalogue);
    // Only a table the program can open is exported: SQLite would take a quoted column name
    // that is missing for a text literal and write that name into every record.
    if (const QString failure = reading.OpeningFailure(); !failure.isEmpty())
        throw EDatabaseError(failure);
    CatalogueStore &store = reading.Store();
    const std::unique_ptr<StoreTransaction> snapshot = store.BeginSnapshot();
    QStringList header = bookColumnNames();
    if (options.allFields) {
        header.prepend(kKeyColumn);
        // A catalogue without the table Details has no fuller records: their columns stay empty.
        for (int c = 0; c < int(kFullerColumns.size()); ++c)
            header.append(FullerColumnName(c));
    }
    const qint64 total = options.progress ? store.Books().Count() : 0;

    ExportFile file(csvPath);
    if (options.byteOrderMark)
        file.Write("\xEF\xBB\xBF");
    file.Write(CsvLine(header).toUtf8());
    int written = 0;
    QStringList fields;
    store.Books().ReadEach([&](const CatalogueBook &book) {
        fields.clear();
        if (options.allFields)
            fields.append(QString::number(book.key));
        for (const QString &value : book.fields)
            fields.append(value);
        if (options.allFields)
            for (const FullerColumn &column : kFullerColumns)
                fields.append(book.fuller.*column.member);
        file.Write(CsvLine(fields).toUtf8());
        ++written;
        if (options.progress && written % 1000 == 0)
            options.progress(written, total);
    });
    file.Finish();
    if (options.progress)
        options.progress(written, total);
    return written;
}

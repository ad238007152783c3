#include "CsvExport.h"

#include "CatalogueAccess.h"
#include "ExportFile.h"
#include "Messages.h"
#include "ReadOnlyCatalogue.h"
#include "catalogue/CatalogueSchema.h"
#include "catalogue/description/FullerRecord.h"
#include "catalogue/description/FullerRecordSchema.h"
#include "platform/data/sqlite/SqliteStatement.h"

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

qint64 recordCount(sqlite3 *db)
{
    SqliteStatement count(db,
                          QStringLiteral("SELECT count(*) FROM %1").arg(QuoteIdentifier(kCatalogueTable)));
    return count.Step() ? count.Int(0) : 0;
}

} // namespace

QString CsvLine(const QStringList &fields)
{
    QStringList cells;
    for (const QString &field : fields)
        cells.append(quoted(field));
    return cells.join(u',') + QStringLiteral("\r\n");
}

int ExportCsv(const QString &cataloguePath, const QString &csvPath, const CsvExportOptions &options)
{
    ReadOnlyCatalogue catalogue(cataloguePath);
    // Only a table the program can open is exported: SQLite would take a quoted column name
    // that is missing for a text literal and write that name into every record.
    RequireProgramOpens(catalogue.Connection(), cataloguePath);
    const QString main = QuoteIdentifier(kCatalogueTable), key = QuoteIdentifier(kKeyColumn);
    QStringList header = bookColumnNames(), columns;
    for (const QString &name : bookColumnNames())
        columns.append(main + u'.' + QuoteIdentifier(name));
    QString join;
    if (options.allFields) {
        header.prepend(kKeyColumn);
        columns.prepend(main + u'.' + key);
        // A catalogue without the table has no fuller records: their columns stay empty.
        const bool details = FileHasDetails(catalogue.Handle());
        for (int c = 0; c < int(kFullerColumns.size()); ++c) {
            header.append(FullerColumnName(c));
            columns.append(details ? QStringLiteral("d.") + QuoteIdentifier(FullerColumnName(c))
                                   : QStringLiteral("NULL"));
        }
        if (details)
            join = QStringLiteral(" LEFT JOIN %1 AS d ON d.%2 = %3.%2")
                       .arg(QuoteIdentifier(kDetailsTable), key, main);
    }
    SqliteStatement select(
        catalogue.Handle(),
        QStringLiteral("SELECT %1 FROM %2%3 ORDER BY %2.%4").arg(columns.join(u','), main, join, key));
    const qint64 total = options.progress ? recordCount(catalogue.Handle()) : 0;

    ExportFile file(csvPath);
    if (options.byteOrderMark)
        file.Write("\xEF\xBB\xBF");
    file.Write(CsvLine(header).toUtf8());
    int written = 0;
    QStringList fields;
    while (select.Step()) {
        fields.clear();
        for (int c = 0; c < int(header.size()); ++c) {
            const std::optional<QByteArrayView> text = select.Text(c);
            fields.append(text ? QString::fromUtf8(*text) : QString());
        }
        file.Write(CsvLine(fields).toUtf8());
        ++written;
        if (options.progress && written % 1000 == 0)
            options.progress(written, total);
    }
    file.Finish();
    if (options.progress)
        options.progress(written, total);
    return written;
}

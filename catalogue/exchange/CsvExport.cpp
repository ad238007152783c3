#include "CsvExport.h"

#include "ExportFile.h"
#include "catalogue/CatalogueSchema.h"
#include "catalogue/Messages.h"
#include "catalogue/description/FullerRecord.h"
#include "catalogue/store/CatalogueAccess.h"
#include "catalogue/store/CatalogueStore.h"
#include "catalogue/store/ReadOnlyCatalogue.h"

#include <QHash>

#include <algorithm>

namespace {

QString quoted(const QString &field)
{
    if (!field.contains(u',') && !field.contains(u'"') && !field.contains(u'\n') && !field.contains(u'\r'))
        return field;
    QString text = field;
    text.replace(u'"', QStringLiteral("\"\""));
    return u'"' + text + u'"';
}

// The inventory numbers of each book's copies still held (not written off), ascending, by
// Key; empty where the catalogue keeps no copies or this connection may not read the accounts
// (a reader on a server), and then the export has no columns for them.
QHash<qint64, QStringList> heldInventories(CatalogueStore &store)
{
    QHash<qint64, QStringList> held;
    if (!store.Accounts().HasAccounts() || !store.Accounts().MayReadAccounts())
        return held;
    AccountsSnapshot accounts = store.Accounts().Read();
    std::sort(accounts.copies.begin(), accounts.copies.end(),
              [](const Copy &a, const Copy &b) { return a.inventory < b.inventory; });
    for (const Copy &copy : accounts.copies) {
        QStringList &numbers = held[copy.book];
        if (!copy.act)
            numbers.append(QString::number(copy.inventory));
    }
    return held;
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
    reading.RequireProgramOpens();
    CatalogueStore &store = reading.Store();
    const std::unique_ptr<StoreTransaction> snapshot = store.BeginSnapshot();
    QStringList header = bookColumnNames();
    if (options.allFields) {
        header.prepend(kKeyColumn);
        // A catalogue without the table Details has no fuller records: their columns stay empty.
        for (int c = 0; c < int(kFullerColumns.size()); ++c)
            header.append(FullerColumnName(c));
    }
    // The copies in two plain columns, where the catalogue keeps any.
    const QHash<qint64, QStringList> held =
        options.allFields ? heldInventories(store) : QHash<qint64, QStringList>();
    const bool withCopies = !held.isEmpty();
    if (withCopies)
        header << kHeldCopiesColumn << kInventoriesColumn;
    const qint64 total = options.progress ? store.Books().Count() : 0;

    ExportFile file(csvPath);
    if (options.byteOrderMark)
        file.Write("\xEF\xBB\xBF");
    file.Write(CsvLine(header).toUtf8());
    int written = 0;
    // One list for every line, its cells overwritten: the export's cost is in its rows.
    QStringList fields(header.size());
    const int first = options.allFields ? 1 : 0;
    store.Books().ReadEach(
        [&](CatalogueBook &book) {
            if (options.allFields)
                fields[0] = QString::number(book.key);
            for (int c = 0; c < int(book.fields.size()); ++c)
                fields[first + c] = std::move(book.fields[size_t(c)]);
            for (int c = 0; options.allFields && c < int(kFullerColumns.size()); ++c)
                fields[first + int(book.fields.size()) + c] =
                    std::move(book.fuller.*kFullerColumns[size_t(c)].member);
            if (withCopies) {
                const QStringList numbers = held.value(book.key);
                fields[fields.size() - 2] = QString::number(numbers.size());
                fields[fields.size() - 1] = numbers.join(u' ');
            }
            file.Write(CsvLine(fields).toUtf8());
            ++written;
            if (options.progress && written % 1000 == 0)
                options.progress(written, total);
        },
        options.allFields);
    file.Finish();
    if (options.progress)
        options.progress(written, total);
    return written;
}

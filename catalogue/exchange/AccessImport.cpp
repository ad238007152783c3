/*
 * Copies the rows of an Access table into a catalogue through one writer, committed only after the
 * last row. The source is opened and its columns are resolved and checked before a catalogue file
 * is made, so a wrong table or mapping leaves nothing to clean up.
 */
#include "AccessImport.h"

#include "AccessTable.h"
#include "ColumnMapping.h"
#include "catalogue/CatalogueFile.h"
#include "catalogue/CatalogueSchema.h"
#include "catalogue/Messages.h"
#include "catalogue/server/ServerCatalogue.h"
#include "catalogue/store/CatalogueWriter.h"

#include <QFile>

namespace {

ImportResult importRows(AccessTable &source, const SourceColumns &columns, const CatalogueAddress &catalogue,
                        const ImportOptions &options)
{
    CatalogueWriter writer(catalogue);
    ImportResult result;
    QStringList fields;
    qint64 record = 0;
    while (source.Next(fields)) {
        // Counts refused rows too, so a reference gives the row's place in the source: if row 2 of
        // 3 is refused, it is reported as record 2 and imported ends at 2.
        ++record;
        const QString reason = writer.Add(PickValues(columns, fields));
        if (reason.isEmpty()) {
            ++result.imported;
        } else {
            const QString where = Tr(Msg::RecordRef).arg(record);
            if (!options.skipBadRows)
                throw Exception(QStringLiteral("%1: %2").arg(where, reason));
            result.skipped.push_back({where, reason});
        }
        if (options.progress)
            options.progress(record, source.RowCount());
    }
    writer.Commit();
    return result;
}

} // namespace

ImportResult ImportAccess(const CatalogueAddress &catalogue, const QString &accessPath,
                          const ImportOptions &options)
{
    ColumnMapping mapping = ParseMapping(options.mapping);
    if (mapping.IsEmpty())
        mapping = SameNamesMapping();
    AccessTable source(accessPath, options.table.isEmpty() ? kCatalogueTable : options.table,
                       options.encoding);
    const SourceColumns columns = ResolveMapping(mapping, source.ColumnNames(), [&](const QString &name) {
        return Tr(Msg::TableColumnMissing).arg(source.Name(), name);
    });
    // A negative entry stands for a book column without a source column.
    for (int column : columns)
        if (column >= 0)
            source.CheckTextual(column);

    // A server's catalogue exists once server-init made it; only a file is made here.
    const bool created = !catalogue.IsServer() && !QFile::exists(catalogue.Path());
    if (created)
        CreateCatalogueFile(catalogue.Path());
    try {
        return importRows(source, columns, catalogue, options);
    } catch (...) {
        // Unwinding has already destroyed the writer in importRows, so the file is removed after
        // its writer is gone. A catalogue that existed before is left in place.
        if (created)
            QFile::remove(catalogue.Path());
        throw;
    }
}

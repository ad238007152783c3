#include "CsvImport.h"

#include "CatalogueWriter.h"
#include "ColumnMapping.h"
#include "CsvReader.h"
#include "Messages.h"
#include "TextDecoding.h"

namespace {

SourceColumns columnsOf(const QStringList &header, const ColumnMapping &mapping)
{
    if (mapping.IsEmpty())
        return MapCsvHeader(header);
    return ResolveMapping(mapping, header,
                          [](const QString &name) { return Tr(Msg::CsvColumnMissing).arg(name); });
}

bool isBlankLine(const QStringList &fields)
{
    return fields.size() == 1 && fields[0].isEmpty();
}

} // namespace

ImportResult ImportCsv(const QString &cataloguePath, const QByteArray &csvBytes, const ImportOptions &options)
{
    const ColumnMapping mapping = ParseMapping(options.mapping);
    CatalogueWriter writer(cataloguePath);

    const QString text = DecodeText(csvBytes, options.encoding).text;
    CsvReader reader(text, CsvReader::GuessSeparator(text));
    QStringList header;
    if (!reader.Next(header))
        throw Exception(Tr(Msg::CsvEmpty));
    const SourceColumns columns = columnsOf(header, mapping);

    ImportResult result;
    QStringList fields;
    while (reader.Next(fields)) {
        if (isBlankLine(fields))
            continue;
        const BookValues values = fields.size() == header.size() ? PickValues(columns, fields) : BookValues{};
        const QString reason = fields.size() == header.size()
                                   ? writer.Add(values)
                                   : Tr(Msg::FieldCount).arg(fields.size()).arg(header.size());
        if (reason.isEmpty()) {
            ++result.imported;
            if (options.stored)
                options.stored(values);
        } else {
            const QString where = Tr(Msg::LineRef).arg(reader.RecordLine());
            if (!options.skipBadRows)
                throw Exception(QStringLiteral("%1: %2").arg(where, reason));
            result.skipped.push_back({where, reason});
        }
        if (options.progress)
            options.progress(reader.Position(), reader.Size());
    }
    if (!options.dryRun)
        writer.Commit();
    return result;
}

/*
 * Imports CSV text row by row: the bytes are decoded, the separator is guessed from the text, the
 * header is resolved to column indexes, and each row's values go to BookIntake, which decides
 * whether the book is added, a duplicate or refused. The outcomes are gathered in one
 * ImportResult, and the writer commits once, after the last row.
 */
#include "CsvImport.h"

#include "BookIntake.h"
#include "ColumnMapping.h"
#include "catalogue/CsvReader.h"
#include "catalogue/Messages.h"
#include "catalogue/TextDecoding.h"
#include "catalogue/store/CatalogueWriter.h"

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
    // Such a line comes from the reader as one empty field; without this test it would fail the
    // field count of any wider header.
    return fields.size() == 1 && fields[0].isEmpty();
}

} // namespace

QStringList CsvHeader(const QByteArray &csvBytes, const QString &encoding)
{
    const QString text = DecodeText(csvBytes, encoding).text;
    CsvReader reader(text, CsvReader::GuessSeparator(text));
    QStringList header;
    reader.Next(header);
    return header;
}

ImportResult ImportCsv(const CatalogueAddress &catalogue, const QByteArray &csvBytes,
                       const ImportOptions &options)
{
    // Parsed before the writer is constructed, so a malformed pair fails before the catalogue is
    // involved.
    const ColumnMapping mapping = ParseMapping(options.mapping);
    CatalogueWriter writer(catalogue);

    const QString text = DecodeText(csvBytes, options.encoding).text;
    CsvReader reader(text, CsvReader::GuessSeparator(text));
    QStringList header;
    if (!reader.Next(header))
        throw Exception(Tr(Msg::CsvEmpty));
    const SourceColumns columns = columnsOf(header, mapping);

    IntakeOptions intakeOptions;
    intakeOptions.strict = !options.cut;
    intakeOptions.allowDuplicates = options.allowDuplicates;
    // A caller that passes `kept` wants the decided records for storing later, so the intake then
    // only checks.
    intakeOptions.checkOnly = options.kept != nullptr;
    intakeOptions.authorTable = options.authorTable;
    BookIntake intake(writer, intakeOptions);

    ImportResult result;
    QStringList fields, notes;
    while (reader.Next(fields)) {
        if (isBlankLine(fields))
            continue;
        const QString where = Tr(Msg::LineRef).arg(reader.RecordLine());
        QString reason;
        notes.clear();
        // A row with a missing or extra field may have its values shifted, so it never reaches the
        // intake.
        if (fields.size() != header.size()) {
            reason = Tr(Msg::FieldCount).arg(fields.size()).arg(header.size());
        } else {
            IncomingRecord decided;
            BookValues fitted;
            const BookIntake::Outcome outcome = intake.Add(PickValues(columns, fields), {}, notes, reason,
                                                           options.kept ? &decided : nullptr, &fitted);
            if (outcome == BookIntake::Outcome::Added) {
                ++result.imported;
                // Called before Commit(), so it also reports books of a dry run or of an import
                // that a later row ends.
                if (options.stored)
                    options.stored(fitted);
                if (options.kept) {
                    decided.where = RecordPlace(where);
                    options.kept->push_back(std::move(decided));
                }
            } else if (outcome == BookIntake::Outcome::Duplicate) {
                ++result.duplicates;
            }
        }
        for (const QString &note : notes)
            result.notes.push_back({where, note});
        // Duplicates are counted and do not stop the import, but a row with a reason does unless
        // skipBadRows is set: the exception leaves before Commit(), giving up the good rows before
        // it too.
        if (!reason.isEmpty()) {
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

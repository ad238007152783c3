/*
 * Flattens a register into CSV lines in block order and passes the bytes to the shared file
 * writer, dropping print-only paragraphs and layout hints such as widths and bold totals.
 */
#include "RegisterCsv.h"

#include "RegisterFile.h"
#include "catalogue/exchange/CsvExport.h"

QByteArray RegisterCsvBytes(const RegisterDocument &document)
{
    QByteArray bytes;
    if (!document.title.isEmpty())
        bytes += CsvLine({document.title}).toUtf8();
    for (const DocumentBlock &block : document.blocks) {
        if (const auto *paragraph = std::get_if<DocumentParagraph>(&block)) {
            if (!paragraph->printOnly)
                bytes += CsvLine({paragraph->text}).toUtf8();
            continue;
        }
        // A block holds either a paragraph or a table, and paragraphs have already gone on to the
        // next block.
        const DocumentTable &table = std::get<DocumentTable>(block);
        if (!table.heading.isEmpty())
            bytes += CsvLine({table.heading}).toUtf8();
        bytes += CsvLine(table.columns).toUtf8();
        for (const QStringList &row : table.rows)
            bytes += CsvLine(row).toUtf8();
        bytes += "\r\n";
    }
    return bytes;
}

void WriteRegisterCsv(const RegisterDocument &document, const QString &path)
{
    WriteNewDocumentFile(path, RegisterCsvBytes(document), DocumentAccess(document));
}

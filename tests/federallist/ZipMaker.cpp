/*
 * Builds zip archives and returns their bytes. MakeDocx wraps the given body with DocumentXml,
 * adds the two parts that lead a reader to it and hands all three to MakeZip, which writes a
 * temporary file through libzip and reads it back. Body and cell text is pasted in as XML, so
 * callers escape & and < themselves.
 */
#include "ZipMaker.h"

#include <QFile>
#include <QTemporaryDir>
#include <zip.h>

QByteArray MakeZip(const std::vector<ZipPart> &parts)
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("made.zip"));
    int error = 0;
    zip_t *archive = zip_open(QFile::encodeName(path).constData(), ZIP_CREATE | ZIP_EXCL, &error);
    if (!archive)
        return {};
    for (const ZipPart &part : parts) {
        // The final 0 leaves the buffer with the caller. libzip reads it when the archive is
        // closed, so `parts` must stay alive until then.
        zip_source_t *source =
            zip_source_buffer(archive, part.second.constData(), zip_uint64_t(part.second.size()), 0);
        zip_file_add(archive, part.first.toUtf8().constData(), source, ZIP_FL_ENC_UTF_8);
    }
    // The file is written at this point, so it can be read only afterwards. A failed zip_close
    // leaves the archive open, hence the discard.
    if (zip_close(archive) != 0) {
        zip_discard(archive);
        return {};
    }
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

QByteArray DocumentXml(const QByteArray &bodyXml)
{
    return "<?xml version=\"1.0\" encoding=\"UTF-8\" standalone=\"yes\"?>\n"
           "<w:document xmlns:w=\"http://schemas.openxmlformats.org/wordprocessingml/2006/main\" "
           "xmlns:r=\"http://schemas.openxmlformats.org/officeDocument/2006/relationships\"><w:body>" +
           bodyXml + "<w:sectPr/></w:body></w:document>";
}

QByteArray MakeDocx(const QByteArray &bodyXml)
{
    // The Override is needed because the Default for xml would declare document.xml as plain XML.
    const QByteArray types =
        "<?xml version=\"1.0\" encoding=\"UTF-8\"?><Types "
        "xmlns=\"http://schemas.openxmlformats.org/package/2006/content-types\"><Default Extension=\"rels\" "
        "ContentType=\"application/vnd.openxmlformats-package.relationships+xml\"/><Default "
        "Extension=\"xml\" "
        "ContentType=\"application/xml\"/><Override PartName=\"/word/document.xml\" "
        "ContentType=\"application/vnd.openxmlformats-officedocument.wordprocessingml.document.main+xml\"/></"
        "Types>";
    const QByteArray rels =
        "<?xml version=\"1.0\" encoding=\"UTF-8\"?><Relationships "
        "xmlns=\"http://schemas.openxmlformats.org/package/2006/relationships\"><Relationship Id=\"rId1\" "
        "Type=\"http://schemas.openxmlformats.org/officeDocument/2006/relationships/officeDocument\" "
        "Target=\"word/document.xml\"/></Relationships>";
    return MakeZip({{QStringLiteral("[Content_Types].xml"), types},
                    {QStringLiteral("_rels/.rels"), rels},
                    {QStringLiteral("word/document.xml"), DocumentXml(bodyXml)}});
}

QByteArray TableRow(const std::vector<QByteArray> &cells)
{
    QByteArray row = "<w:tr>";
    // Without xml:space="preserve" a reader may drop blanks at the ends of the text.
    for (const QByteArray &cell : cells)
        row += "<w:tc><w:tcPr/><w:p><w:r><w:t xml:space=\"preserve\">" + cell + "</w:t></w:r></w:p></w:tc>";
    return row + "</w:tr>";
}

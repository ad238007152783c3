/*
 * Opens a zip archive held in memory with libzip and inflates one named part of it into a byte
 * array. ReadDocxPart finds the part by name, compares its declared size with the cap, then
 * unpacks it piece by piece and counts the bytes. Each refusal throws, so partial content is never
 * returned, and the closers release the part and the archive on the way out.
 */
#include "DocxPart.h"

#include "platform/failure/Exception.h"

#include <memory>
#include <zip.h>

namespace {

struct ArchiveCloser {
    void operator()(zip_t *archive) const { zip_discard(archive); }
};
struct PartCloser {
    void operator()(zip_file_t *part) const { zip_fclose(part); }
};

[[noreturn]] void refuse(const QString &fileName, const QString &reason)
{
    throw Exception(QStringLiteral("Файл «%1» не прочитан: %2").arg(fileName, reason));
}

QString tooLarge(const char *name, qint64 maxBytes)
{
    return QStringLiteral(
               "часть %1 документа DOCX больше %2 МБ, такой не бывает у Федерального списка "
               "(это может быть «zip-бомба»). Загрузите список, опубликованный Министерством юстиции.")
        .arg(QString::fromLatin1(name))
        .arg(maxBytes / (1024 * 1024));
}

} // namespace

bool LooksLikeZip(const QByteArray &bytes)
{
    // Only the first four bytes are looked at, so a zip archive that is not a DOCX passes too;
    // empty input does not.
    return bytes.startsWith("PK\x03\x04");
}

QByteArray ReadDocxPart(const QByteArray &bytes, const char *name, qint64 maxBytes, const QString &fileName)
{
    zip_error_t error;
    zip_error_init(&error);
    // The 0 leaves the buffer with the caller: libzip reads `bytes` in place, so they must outlive
    // the archive.
    zip_source_t *source = zip_source_buffer_create(bytes.constData(), zip_uint64_t(bytes.size()), 0, &error);
    std::unique_ptr<zip_t, ArchiveCloser> archive(source ? zip_open_from_source(source, ZIP_RDONLY, &error)
                                                         : nullptr);
    if (!archive) {
        const QString reason = QString::fromUtf8(zip_error_strerror(&error));
        // An opened archive takes over the source; after a failed open it is still ours to free.
        if (source)
            zip_source_free(source);
        zip_error_fini(&error);
        refuse(fileName, QStringLiteral("это испорченный архив zip (%1), а не документ DOCX. Скачайте список "
                                        "заново.")
                             .arg(reason));
    }
    zip_error_fini(&error);
    const zip_int64_t index = zip_name_locate(archive.get(), name, 0);
    if (index < 0)
        refuse(fileName, QStringLiteral("в архиве нет части %1, это не документ DOCX. Сохраните список в "
                                        "формате DOCX или как текст.")
                             .arg(QString::fromLatin1(name)));
    zip_stat_t stat;
    zip_stat_init(&stat);
    // A part whose size is not known passes here and is left to the count in the loop.
    if (zip_stat_index(archive.get(), zip_uint64_t(index), 0, &stat) == 0 && (stat.valid & ZIP_STAT_SIZE) &&
        stat.size > zip_uint64_t(maxBytes))
        refuse(fileName, tooLarge(name, maxBytes));
    std::unique_ptr<zip_file_t, PartCloser> part(zip_fopen_index(archive.get(), zip_uint64_t(index), 0));
    if (!part)
        refuse(fileName, QStringLiteral("часть %1 не распаковывается (%2). Скачайте список заново.")
                             .arg(QString::fromLatin1(name), QString::fromUtf8(zip_strerror(archive.get()))));
    // Inflated a piece at a time, one byte past the cap at most: the declared size proves nothing.
    QByteArray content;
    char piece[64 * 1024];
    for (;;) {
        const zip_int64_t read = zip_fread(part.get(), piece, sizeof piece);
        if (read < 0)
            refuse(fileName,
                   QStringLiteral("часть %1 не распаковывается (%2). Скачайте список заново.")
                       .arg(QString::fromLatin1(name), QString::fromUtf8(zip_file_strerror(part.get()))));
        if (read == 0)
            break;
        // Checked before appending, so content never grows past the cap: with a cap of 100000, a
        // first piece of 65536 fits and a second of 40000 is refused.
        if (content.size() + read > maxBytes)
            refuse(fileName, tooLarge(name, maxBytes));
        content.append(piece, qsizetype(read));
    }
    return content;
}

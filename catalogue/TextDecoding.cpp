#include "TextDecoding.h"

#include "Messages.h"
#include "platform/failure/Exception.h"

#include <QStringDecoder>
#include <cerrno>
#include <iconv.h>
#include <optional>
#include <vector>

namespace {

const QString kUtf8 = QStringLiteral("UTF-8");
const QString kWindows1251 = QStringLiteral("CP1251");

bool isUtf8Name(const QString &name)
{
    const QString n = name.toUpper().remove(u'-').remove(u'_');
    return n == QLatin1String("UTF8");
}

int lineOfOffset(const QByteArray &bytes, qsizetype offset)
{
    return int(QByteArrayView(bytes).first(offset).count('\n')) + 1;
}

std::optional<QString> decodeUtf8(const QByteArray &bytes)
{
    QStringDecoder decoder(QStringDecoder::Utf8);
    QString text = decoder.decode(bytes);
    if (decoder.hasError())
        return std::nullopt;
    if (text.startsWith(QChar(0xFEFF)))
        text.remove(0, 1);
    return text;
}

// iconv to UTF-32 in the machine's byte order, so each output unit is one character.
QString decodeWithIconv(const QByteArray &bytes, const QString &encoding)
{
    const char *utf32 = Q_BYTE_ORDER == Q_LITTLE_ENDIAN ? "UTF-32LE" : "UTF-32BE";
    iconv_t cd = iconv_open(utf32, encoding.toLatin1().constData());
    if (cd == iconv_t(-1))
        throw Exception(Tr(Msg::UnknownEncoding).arg(encoding));
    QString text;
    std::vector<char32_t> chunk(4096);
    char *in = const_cast<char *>(bytes.constData());
    size_t inLeft = size_t(bytes.size());
    bool flushed = false;
    while (!flushed) {
        char *out = reinterpret_cast<char *>(chunk.data());
        size_t outLeft = chunk.size() * sizeof(char32_t);
        size_t rc;
        if (inLeft > 0) {
            rc = iconv(cd, &in, &inLeft, &out, &outLeft);
        } else {
            // A call without input ends a stateful encoding's pending shift.
            rc = iconv(cd, nullptr, nullptr, &out, &outLeft);
            flushed = rc != size_t(-1);
        }
        const int error = errno;
        text += QString::fromUcs4(chunk.data(), qsizetype(reinterpret_cast<char32_t *>(out) - chunk.data()));
        if (rc == size_t(-1) && error != E2BIG) {
            iconv_close(cd);
            throw Exception(Tr(Msg::BadBytes).arg(lineOfOffset(bytes, in - bytes.constData())).arg(encoding));
        }
    }
    iconv_close(cd);
    if (text.startsWith(QChar(0xFEFF)))
        text.remove(0, 1);
    return text;
}

} // namespace

DecodedText DecodeText(const QByteArray &bytes, const QString &encoding)
{
    if (encoding.isEmpty()) {
        if (std::optional<QString> text = decodeUtf8(bytes))
            return {*text, kUtf8};
        return {decodeWithIconv(bytes, kWindows1251), kWindows1251};
    }
    if (isUtf8Name(encoding)) {
        if (std::optional<QString> text = decodeUtf8(bytes))
            return {*text, kUtf8};
        throw Exception(Tr(Msg::NotUtf8));
    }
    return {decodeWithIconv(bytes, encoding), encoding};
}

int CharacterCount(const QString &text)
{
    int count = 0;
    for (QChar c : text)
        if (!c.isLowSurrogate())
            ++count;
    return count;
}

// Decoding plain text files.

#include "platform/richtext/PlainText.h"

#include "platform/richtext/CodePages.h"

#include <QStringDecoder>

namespace {

QString decodeBytes(const QByteArray &bytes)
{
    QStringDecoder utf8(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
    QString text = utf8.decode(bytes);
    if (!utf8.hasError()) {
        if (text.startsWith(QChar(u'\uFEFF')))
            text.remove(0, 1);
        return text;
    }
    return IconvDecoder("CP1251").Decode(bytes);
}

} // namespace

QString DecodePlainText(const QByteArray &bytes)
{
    QString text = decodeBytes(bytes);
    text.replace(QLatin1String("\r\n"), QLatin1String("\n"));
    text.replace(u'\r', u'\n');
    return text;
}

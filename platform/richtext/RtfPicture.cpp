// Pictures of RTF documents.

#include "platform/richtext/RtfPicture.h"
#include "platform/richtext/RtfTokenizer.h"

#include <QBuffer>
#include <QImageReader>

#include <algorithm>

namespace {

const char *formatOf(const QByteArray &data)
{
    if (data.startsWith("\x89PNG\r\n\x1a\n"))
        return "png";
    if (data.startsWith("\xFF\xD8\xFF"))
        return "jpeg";
    return nullptr;
}

// No picture in a help text is shown larger than this, in pixels, whatever its file says.
constexpr qreal kMaxDisplayExtent = 4000;

qreal scaled(qreal extent, int percent)
{
    const int scale = percent > 0 ? percent : 100;
    return std::clamp(extent * scale / 100.0, 1.0, kMaxDisplayExtent);
}

} // namespace

void RtfPicture::AddHexDigits(QByteArrayView text)
{
    // Writers wrap the digits in lines and sometimes put blanks between them.
    for (char c : text) {
        const int value = HexDigitValue(c);
        if (value < 0)
            continue;
        if (pendingDigit_ < 0) {
            pendingDigit_ = value;
        } else {
            data_.append(static_cast<char>(pendingDigit_ * 16 + value));
            pendingDigit_ = -1;
        }
    }
}

void RtfPicture::AddBinary(QByteArrayView bytes)
{
    data_.append(bytes);
}

QSizeF RtfPicture::DisplaySize(const QImage &image) const
{
    const qreal width = widthGoal_ > 0 ? widthGoal_ / 15.0 : image.width();
    const qreal height = heightGoal_ > 0 ? heightGoal_ / 15.0 : image.height();
    return QSizeF(scaled(width, scaleX_), scaled(height, scaleY_));
}

QImage DecodePicture(const QByteArray &data, qint64 maxPixels)
{
    const char *format = formatOf(data);
    if (!format)
        return QImage();
    QBuffer buffer;
    buffer.setData(data);
    buffer.open(QIODevice::ReadOnly);
    QImageReader reader(&buffer, format);
    reader.setDecideFormatFromContent(false);
    const QSize size = reader.size();
    if (!size.isValid() || qint64(size.width()) * size.height() > maxPixels)
        return QImage();
    return reader.read();
}

#pragma once
// A picture of an RTF document (\pict): its data, written as hex digits or as \bin bytes,
// and the size it is to be shown at. Only PNG and JPEG data become images.

#include <QByteArray>
#include <QByteArrayView>
#include <QImage>
#include <QSizeF>

class RtfPicture {
public:
    void AddHexDigits(QByteArrayView text);
    void AddBinary(QByteArrayView bytes);

    // The size to show the picture at in twips (\picwgoal, \pichgoal) and its scaling in
    // percent (\picscalex, \picscaley).
    void SetWidthGoal(int twips) { widthGoal_ = twips; }
    void SetHeightGoal(int twips) { heightGoal_ = twips; }
    void SetScaleX(int percent) { scaleX_ = percent; }
    void SetScaleY(int percent) { scaleY_ = percent; }

    const QByteArray &Data() const { return data_; }

    // The size to show `image` at, in pixels at 96 per inch.
    QSizeF DisplaySize(const QImage &image) const;

private:
    QByteArray data_;
    int pendingDigit_ = -1;
    int widthGoal_ = 0;
    int heightGoal_ = 0;
    int scaleX_ = 100;
    int scaleY_ = 100;
};

// Decodes PNG or JPEG data, recognised by its first bytes whatever the document claims.
// Returns a null image for any other data, broken data, or an image of more than
// `maxPixels` pixels, which is not decoded at all.
QImage DecodePicture(const QByteArray &data, qint64 maxPixels);

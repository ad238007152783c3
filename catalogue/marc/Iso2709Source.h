#pragma once
// ISO 2709 files (.iso, .mrc): the records one after another, each read by YAZ. Between
// records, line ends and padding that some systems write are passed over.

#include "MarcSource.h"
#include "YazHandles.h"

#include <map>

class Iso2709Source : public MarcSource {
public:
    Iso2709Source(const QByteArray &bytes, const MarcReadOptions &options);
    bool Next(MarcReadItem &item) override;
    qint64 Position() const override { return offset_; }
    qint64 Size() const override { return bytes_.size(); }

private:
    void skipPadding();
    bool frame(MarcReadItem &item, int &length);
    void decode(MarcReadItem &item, QByteArrayView recordBytes);
    yaz_iconv_t converter(const QString &charset);

    // Only ever read through const access: the bytes are often the file's mapping, and a
    // non-const access would copy all of it.
    const QByteArray bytes_;
    MarcReadOptions options_;
    qint64 offset_ = 0;
    int number_ = 0;
    YazMarc marc_;
    Wrbuf buffer_;
    std::map<QString, YazIconv> converters_;
};

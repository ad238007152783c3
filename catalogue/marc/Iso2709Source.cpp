#include "Iso2709Source.h"

#include "Iso2709Check.h"
#include "Iso2709Fields.h"

#include "catalogue/Messages.h"
#include "platform/failure/Exception.h"

namespace {

constexpr char kRecordTerminator = 0x1D;
constexpr int kLeaderSize = 24;

// YAZ's remarks on a leader it mended without losing anything: a stray letter where a code
// should be, and the length of the implementation-defined part, which no reader uses.
bool harmless(const QString &remark)
{
    return remark.startsWith(QLatin1String("Leader character at offset")) ||
           remark.startsWith(QLatin1String("Length implementation at offset"));
}

bool isPadding(char c)
{
    return c == '\n' || c == '\r' || c == ' ' || c == '\t' || c == '\0' || c == 0x1A;
}

// The tags of the fields whose data hold a NUL byte, found through the record's directory.
QStringList fieldsWithNul(QByteArrayView record)
{
    const auto number = [&](qsizetype from, int count) { return Iso2709Number(record, from, count); };
    QStringList tags;
    const int base = number(12, 5);
    const int lengthDigits = number(20, 1) > 0 ? number(20, 1) : 4;
    const int startDigits = number(21, 1) > 0 ? number(21, 1) : 5;
    const int entrySize = 3 + lengthDigits + startDigits;
    for (qsizetype entry = kLeaderSize; base > 0 && entry + entrySize < qsizetype(base) &&
                                        entry + entrySize <= record.size() && record[entry] != 0x1E;
         entry += entrySize) {
        const int length = number(entry + 3, lengthDigits);
        const int start = number(entry + 3 + lengthDigits, startDigits);
        if (length < 0 || start < 0 || qsizetype(base) + start + length > record.size())
            continue;
        if (record.sliced(base + start, length).contains('\0'))
            tags.append(QString::fromLatin1(record.sliced(entry, 3)));
    }
    return tags;
}

bool isUtf8(const QString &charset)
{
    return charset.compare(QLatin1String("utf-8"), Qt::CaseInsensitive) == 0 ||
           charset.compare(QLatin1String("utf8"), Qt::CaseInsensitive) == 0;
}

int recordLength(QByteArrayView leader)
{
    return Iso2709Number(leader, 0, 5);
}

} // namespace

Iso2709Source::Iso2709Source(const QByteArray &bytes, const MarcReadOptions &options)
    : bytes_(bytes), options_(options), marc_(NewYazMarc()), buffer_(wrbuf_alloc())
{
    if (!options_.charset.isEmpty() && !converter(options_.charset))
        throw Exception(Tr(Msg::UnknownEncoding).arg(options_.charset));
}

yaz_iconv_t Iso2709Source::converter(const QString &charset)
{
    const QString name = charset.toLower();
    auto found = converters_.find(name);
    if (found == converters_.end())
        found = converters_.emplace(name, OpenToUtf8(name)).first;
    return found->second.get();
}

void Iso2709Source::skipPadding()
{
    while (offset_ < bytes_.size() && isPadding(bytes_[offset_]))
        ++offset_;
}

bool Iso2709Source::Next(MarcReadItem &item)
{
    skipPadding();
    if (offset_ >= bytes_.size())
        return false;
    item = {};
    item.number = ++number_;
    item.offset = offset_;
    int length = 0;
    if (!frame(item, length))
        return true;
    decode(item, QByteArrayView(bytes_).sliced(offset_, length));
    offset_ += length;
    return true;
}

// Finds where the record ends from its leader; on failure says why and moves past it where the
// next record can still be found.
bool Iso2709Source::frame(MarcReadItem &item, int &length)
{
    const qint64 left = bytes_.size() - offset_;
    if (left < kLeaderSize) {
        item.failure = Tr(Msg::MarcShortLeader).arg(left);
        item.fatal = true;
        offset_ = bytes_.size();
        return false;
    }
    length = recordLength(QByteArrayView(bytes_).sliced(offset_, kLeaderSize));
    if (length < kLeaderSize + 2) {
        item.failure = Tr(Msg::MarcBadLength);
        const qsizetype end = bytes_.indexOf(kRecordTerminator, offset_);
        item.fatal = end < 0;
        offset_ = end < 0 ? bytes_.size() : end + 1;
        return false;
    }
    if (length > left) {
        item.failure = Tr(Msg::MarcTruncated).arg(length).arg(left);
        item.fatal = true;
        offset_ = bytes_.size();
        return false;
    }
    if (bytes_[offset_ + length - 1] != kRecordTerminator) {
        item.failure = Tr(Msg::MarcNoTerminator);
        offset_ += length;
        return false;
    }
    return true;
}

void Iso2709Source::decode(MarcReadItem &item, QByteArrayView recordBytes)
{
    // YAZ ends a subfield at a NUL byte and drops the rest of it, so a NUL is read as a blank
    // (a byte of the same length), and noted.
    QByteArray withoutNul;
    if (recordBytes.contains('\0')) {
        for (const QString &tag : fieldsWithNul(recordBytes))
            item.remarks.append(Tr(Msg::MarcNulInText).arg(tag));
        withoutNul = recordBytes.toByteArray().replace('\0', ' ');
        recordBytes = withoutNul;
    }
    // A plain record in UTF-8, as nearly every record of a large file is, is read straight
    // from its bytes; YAZ reads the others, and says what is wrong with them.
    const bool validUtf8 = recordBytes.isValidUtf8();
    const bool utf8Given = options_.charset.isEmpty() || isUtf8(options_.charset);
    if (validUtf8 && utf8Given && ReadPlainIso2709(recordBytes, item.record)) {
        item.flavour = options_.flavour ? *options_.flavour : DetectFlavour(item.record);
        if (!options_.charset.isEmpty() || isUtf8(DetectCharset(recordBytes, item.record, item.flavour)))
            return;
        item.record = {};
    }
    // Nothing YAZ would read past its buffers on reaches it.
    if (const QString hazard = Iso2709Hazard(recordBytes); !hazard.isEmpty()) {
        item.failure = Tr(Msg::MarcDamaged).arg(hazard);
        return;
    }
    yaz_marc_t mt = marc_.get();
    yaz_marc_iconv(mt, nullptr);
    YazRecord raw;
    if (yaz_marc_read_iso2709(mt, recordBytes.data(), int(recordBytes.size())) <= 0 ||
        !TakeYazRecord(mt, buffer_.get(), raw, validUtf8)) {
        item.failure = Tr(Msg::MarcUnreadable);
        return;
    }
    QStringList damage;
    for (const QString &remark : raw.remarks)
        if (!harmless(remark))
            damage.append(remark);
    if (!damage.isEmpty()) {
        item.failure = Tr(Msg::MarcDamaged).arg(damage.join(QStringLiteral("; ")));
        return;
    }
    if (raw.record.fields.empty()) {
        item.failure = Tr(Msg::MarcNoFields);
        return;
    }
    item.flavour = options_.flavour ? *options_.flavour : DetectFlavour(raw.record);
    const QString charset = options_.charset.isEmpty() ? DetectCharset(recordBytes, raw.record, item.flavour)
                                                       : options_.charset.toLower();
    if (isUtf8(charset)) {
        item.record = std::move(raw.record);
        if (!raw.validUtf8)
            item.remarks.append(Tr(Msg::MarcBadText).arg(QStringLiteral("UTF-8")));
        return;
    }
    // YAZ converts as it writes the record out, so the text is read a second time through it.
    yaz_marc_iconv(mt, converter(charset));
    YazRecord converted;
    TakeYazRecord(mt, buffer_.get(), converted);
    item.record = std::move(converted.record);
    if (!converted.validUtf8)
        item.remarks.append(Tr(Msg::MarcBadText).arg(charset));
}

#include "Iso2709Fields.h"

#include <QString>

namespace {

constexpr char kFieldEnd = 0x1E;
constexpr char kRecordEnd = 0x1D;
constexpr char kSubfieldStart = 0x1F;
constexpr int kLeaderSize = 24;
constexpr int kEntrySize = 12;

// A leader YAZ would take as it stands: ASCII, numbers where the lengths and the base address
// are, two indicators, one-letter codes, and the entry map 4, 5 and a number.
bool plainLeader(QByteArrayView bytes)
{
    for (char c : bytes.first(kLeaderSize))
        if (uchar(c) < 0x20 || uchar(c) >= 0x7F)
            return false;
    return Iso2709Number(bytes, 0, 5) == bytes.size() && bytes[10] == '2' && bytes[11] == '2' &&
           bytes[20] == '4' && bytes[21] == '5' && Iso2709Number(bytes, 22, 1) >= 0;
}

bool isDigitTag(QByteArrayView tag)
{
    for (char c : tag)
        if (c < '0' || c > '9')
            return false;
    return true;
}

// A data field's body: two indicators, then subfields each starting with a delimiter and a code.
bool readDataField(QByteArrayView body, MarcField &field)
{
    if (body.size() < 3 || body[2] != kSubfieldStart || body[0] == kSubfieldStart ||
        body[1] == kSubfieldStart)
        return false;
    field.indicators = SharedShortText(body.first(2));
    for (qsizetype start = 2; start < body.size();) {
        qsizetype end = body.indexOf(kSubfieldStart, start + 1);
        if (end < 0)
            end = body.size();
        // A delimiter without a code, or a code that is not a plain character, is YAZ's to judge.
        if (end - start < 2 || uchar(body[start + 1]) < 0x21 || uchar(body[start + 1]) >= 0x7F)
            return false;
        field.subfields.push_back(
            {QChar::fromLatin1(body[start + 1]), QString::fromUtf8(body.sliced(start + 2, end - start - 2))});
        start = end;
    }
    return true;
}

} // namespace

bool ReadPlainIso2709(QByteArrayView bytes, MarcRecord &record)
{
    if (bytes.size() < kLeaderSize + 2 || bytes.back() != kRecordEnd || !plainLeader(bytes))
        return false;
    const int base = Iso2709Number(bytes, 12, 5);
    if (base <= kLeaderSize || base >= bytes.size() || (base - kLeaderSize - 1) % kEntrySize != 0 ||
        bytes[base - 1] != kFieldEnd)
        return false;
    record = {};
    record.leader = QString::fromLatin1(bytes.first(kLeaderSize));
    const QByteArrayView data = bytes.sliced(base, bytes.size() - base - 1);
    record.fields.reserve(size_t((base - kLeaderSize - 1) / kEntrySize));
    for (qsizetype entry = kLeaderSize; entry < base - 1; entry += kEntrySize) {
        const QByteArrayView tag = bytes.sliced(entry, 3);
        const int length = Iso2709Number(bytes, entry + 3, 4);
        const int start = Iso2709Number(bytes, entry + 7, 5);
        if (!isDigitTag(tag) || length < 1 || start < 0 || start + length > data.size() ||
            data[start + length - 1] != kFieldEnd)
            return false;
        const QByteArrayView body = data.sliced(start, length - 1);
        if (body.contains(kFieldEnd) || body.contains(kRecordEnd) || body.contains('\0'))
            return false;
        MarcField field;
        field.tag = SharedShortText(tag);
        if (tag.startsWith("00")) {
            // A control field holds no delimiters (those of danMARC's are YAZ's to read).
            if (body.contains(kSubfieldStart))
                return false;
            field.control = true;
            field.data = QString::fromUtf8(body);
        } else if (!readDataField(body, field)) {
            return false;
        }
        record.fields.push_back(std::move(field));
    }
    return !record.fields.empty();
}

int Iso2709Number(QByteArrayView bytes, qsizetype from, int count)
{
    int value = 0;
    for (char c : bytes.sliced(from, count)) {
        if (c < '0' || c > '9')
            return -1;
        value = value * 10 + (c - '0');
    }
    return value;
}

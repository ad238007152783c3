#include "Iso2709Check.h"

#include "Iso2709Fields.h"
#include "catalogue/Messages.h"

namespace {

constexpr char kFieldEnd = 0x1E;
constexpr char kRecordEnd = 0x1D;
constexpr char kSubfieldStart = 0x1F;
constexpr int kLeaderSize = 24;

// The one-digit number at `at` in the leader, or `otherwise` where it is no digit, as YAZ
// takes the leader's lengths.
int leaderDigit(QByteArrayView record, qsizetype at, int otherwise)
{
    const char c = record[at];
    return c >= '0' && c <= '9' ? c - '0' : otherwise;
}

// YAZ measures a one-character code that is no plain character (a Cyrillic letter typed for a
// Latin one, a combining mark) as up to four bytes of the record's character set: a subfield of
// this many bytes holds any such code with room to spare, and is read as before.
constexpr qsizetype kRoomForAnyCode = 8;

// A byte YAZ reads as one character whatever the record's character set.
bool isPlainCharacter(char c)
{
    return uchar(c) >= 0x21 && uchar(c) < 0x7F;
}

struct Layout {
    int indicators = 2;
    int identifier = 2;
    int lengthDigits = 4;
    int startDigits = 5;
};

// The field's data as YAZ reads it: its bytes before the last (its terminator), up to the
// first field or record terminator.
QByteArrayView fieldData(QByteArrayView record, qsizetype start, qsizetype length)
{
    const QByteArrayView data = record.sliced(start, length - 1);
    qsizetype end = 0;
    while (end < data.size() && data[end] != kFieldEnd && data[end] != kRecordEnd)
        ++end;
    return data.first(end);
}

// A data field's indicators and subfields, as YAZ splits them: the first subfield's code is the
// byte after the one that follows the indicators (a delimiter, in a sound field), each further
// subfield starts at a delimiter followed by a byte above a blank.
QString dataFieldHazard(QByteArrayView data, const Layout &layout, const QString &tag)
{
    if (data.size() < layout.indicators)
        return Tr(Msg::MarcShortIndicators).arg(tag);
    for (char c : data.first(layout.indicators))
        if (uchar(c) < 0x20 || uchar(c) >= 0x7F)
            return Tr(Msg::MarcShortIndicators).arg(tag);
    // YAZ takes the code as one character when the identifier is two bytes or fewer, else as
    // that many bytes less the delimiter.
    const qsizetype codeBytes = layout.identifier > 2 ? layout.identifier - 1 : 1;
    QString hazard;
    qsizetype codeStart = layout.indicators + 1;
    const auto check = [&](qsizetype end) {
        if (end <= codeStart || !hazard.isEmpty())
            return;
        const QByteArrayView subfield = data.sliced(codeStart, end - codeStart);
        if (subfield.size() < codeBytes)
            hazard = Tr(Msg::MarcShortSubfieldCode).arg(tag);
        else if (subfield.size() < kRoomForAnyCode || codeBytes > 1)
            for (char c : subfield.first(codeBytes))
                if (!isPlainCharacter(c))
                    hazard = Tr(Msg::MarcOddSubfieldCode).arg(tag);
    };
    for (qsizetype at = layout.indicators; at + 1 < data.size(); ++at) {
        if (data[at] == kSubfieldStart && uchar(data[at + 1]) > 0x20) {
            check(at);
            codeStart = at + 1;
        }
    }
    check(data.size());
    return hazard;
}

} // namespace

QString Iso2709Hazard(QByteArrayView record)
{
    if (record.size() < kLeaderSize + 2)
        return Tr(Msg::MarcUnreadable);
    const Layout layout{leaderDigit(record, 10, 2), leaderDigit(record, 11, 2), leaderDigit(record, 20, 4),
                        leaderDigit(record, 21, 5)};
    if (layout.lengthDigits == 0 || layout.startDigits == 0)
        return Tr(Msg::MarcUnreadable);
    const qint64 base = Iso2709Number(record, 12, 5);
    const qsizetype entrySize = 3 + layout.lengthDigits + layout.startDigits;
    // The directory as YAZ walks it: entries up to a field terminator, the scan stopping at an
    // entry whose numbers are not all digits.
    for (qsizetype entry = kLeaderSize; record[entry] != kFieldEnd; entry += entrySize) {
        if (entry + entrySize >= record.size())
            return Tr(Msg::MarcUnreadable);
        const qint64 length = Iso2709Number(record, entry + 3, layout.lengthDigits);
        const qint64 start = Iso2709Number(record, entry + 3 + layout.lengthDigits, layout.startDigits);
        if (length < 0 || start < 0)
            break;
        const QString tag = QString::fromLatin1(record.sliced(entry, 3));
        if (base < kLeaderSize || length < 1 || base + start + length > record.size())
            return Tr(Msg::MarcFieldOutOfBounds).arg(tag).arg(entry);
        const QByteArrayView data = fieldData(record, qsizetype(base + start), qsizetype(length));
        // YAZ reads a 00X field as a control field unless it holds subfields (danMARC's do); a
        // field with a delimiter is checked as a data field either way.
        const bool control = tag.startsWith(QLatin1String("00")) && !data.contains(kSubfieldStart);
        if (control)
            continue;
        if (const QString hazard = dataFieldHazard(data, layout, tag); !hazard.isEmpty())
            return hazard;
    }
    return {};
}

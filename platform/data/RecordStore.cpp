#include "RecordStore.h"

// Each value is stored as a varint of (length << 1 | present) followed by its bytes.

namespace {

std::uint64_t readVarint(const char *&p)
{
    std::uint64_t v = 0;
    int shift = 0;
    for (;;) {
        const auto byte = static_cast<unsigned char>(*p++);
        v |= std::uint64_t(byte & 0x7F) << shift;
        if (!(byte & 0x80))
            return v;
        shift += 7;
    }
}

} // namespace

void RecordStore::appendValue(const std::optional<QByteArrayView> &value)
{
    std::uint64_t header = value ? (std::uint64_t(value->size()) << 1) | 1 : 0;
    do {
        unsigned char byte = header & 0x7F;
        header >>= 7;
        if (header)
            byte |= 0x80;
        arena_.push_back(char(byte));
    } while (header);
    if (value)
        arena_.insert(arena_.end(), value->begin(), value->end());
}

int RecordStore::Append(std::int64_t rowId, const std::vector<std::optional<QByteArrayView>> &values)
{
    rows_.push_back({rowId, arena_.size(), 0});
    for (const auto &v : values)
        appendValue(v);
    return int(rows_.size()) - 1;
}

void RecordStore::Replace(int slot, const std::vector<std::optional<QByteArrayView>> &values)
{
    // The new values may point into the arena itself, which appending can move: copy first.
    std::vector<std::optional<QByteArray>> copies;
    copies.reserve(values.size());
    for (const auto &v : values)
        copies.push_back(v ? std::optional<QByteArray>(v->toByteArray()) : std::nullopt);
    rows_[size_t(slot)].offset = arena_.size();
    for (const auto &v : copies)
        appendValue(v ? std::optional<QByteArrayView>(*v) : std::nullopt);
}

std::optional<QByteArrayView> RecordStore::Value(int slot, int field) const
{
    const char *p = arena_.data() + rows_[size_t(slot)].offset;
    for (int i = 0;; ++i) {
        const std::uint64_t header = readVarint(p);
        const auto length = qsizetype(header >> 1);
        if (i == field)
            return (header & 1) ? std::optional<QByteArrayView>(QByteArrayView(p, length)) : std::nullopt;
        p += length;
    }
}

QString RecordStore::Text(int slot, int field) const
{
    const auto v = Value(slot, field);
    return v ? QString::fromUtf8(*v) : QString();
}

void RecordStore::Reserve(size_t records, size_t bytes)
{
    rows_.reserve(records);
    arena_.reserve(bytes);
}

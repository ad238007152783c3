#include "RecordStore.h"

#include <cstring>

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

namespace {

int varintSize(std::uint64_t v)
{
    int n = 1;
    while (v >= 0x80) {
        v >>= 7;
        ++n;
    }
    return n;
}

char *writeVarint(char *out, std::uint64_t v)
{
    while (v >= 0x80) {
        *out++ = char((v & 0x7F) | 0x80);
        v >>= 7;
    }
    *out++ = char(v);
    return out;
}

std::uint64_t headerOf(const std::optional<QByteArrayView> &value)
{
    return value ? (std::uint64_t(value->size()) << 1) | 1 : 0;
}

} // namespace

// Appends the values in one step: reading a million records calls this a million times.
void RecordStore::appendValues(const std::vector<std::optional<QByteArrayView>> &values)
{
    size_t needed = 0;
    for (const auto &v : values)
        needed += size_t(varintSize(headerOf(v))) + size_t(v ? v->size() : 0);
    const size_t start = arena_.size();
    arena_.resize(start + needed);
    char *out = arena_.data() + start;
    for (const auto &v : values) {
        out = writeVarint(out, headerOf(v));
        if (v && !v->isEmpty()) {
            std::memcpy(out, v->data(), size_t(v->size()));
            out += v->size();
        }
    }
}

int RecordStore::Append(std::int64_t rowId, const std::vector<std::optional<QByteArrayView>> &values)
{
    rows_.push_back({rowId, arena_.size(), 0});
    appendValues(values);
    return int(rows_.size()) - 1;
}

void RecordStore::Replace(int slot, const std::vector<std::optional<QByteArrayView>> &values)
{
    // The new values may point into the arena itself, which appending can move: copy first.
    std::vector<std::optional<QByteArray>> copies;
    copies.reserve(values.size());
    for (const auto &v : values)
        copies.push_back(v ? std::optional<QByteArray>(v->toByteArray()) : std::nullopt);
    std::vector<std::optional<QByteArrayView>> views;
    for (const auto &v : copies)
        views.push_back(v ? std::optional<QByteArrayView>(*v) : std::nullopt);
    rows_[size_t(slot)].offset = arena_.size();
    appendValues(views);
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

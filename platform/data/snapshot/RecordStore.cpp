#include "RecordStore.h"

#include <algorithm>
#include <charconv>
#include <cstring>
#include <new>
#include <stdexcept>
#include <sys/mman.h>
#include <unistd.h>

// A record is its rowid in decimal digits, then its values, each a varint header followed by
// its bytes:
//   0            no value;
//   length*2+1   the value's bytes follow;
//   distance*2   the same bytes as the value whose header starts `distance` bytes earlier in
//                the same arena (always one that holds its bytes itself); the key column,
//                which SQLite keeps as the rowid, refers to the record's rowid this way.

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

std::uint64_t inlineHeader(qsizetype length)
{
    return (std::uint64_t(length) << 1) | 1;
}

// The value whose header starts at `p`, following a reference.
QByteArrayView valueAt(const char *p)
{
    const char *header = p;
    std::uint64_t h = readVarint(p);
    if (!(h & 1)) {
        p = header - (h >> 1);
        h = readVarint(p);
    }
    return QByteArrayView(p, qsizetype(h >> 1));
}

void appendInline(RecordStore::Arena &arena, const std::optional<QByteArrayView> &value)
{
    if (!value) {
        *arena.Extend(1) = 0;
        return;
    }
    const std::uint64_t header = inlineHeader(value->size());
    char *out = arena.Extend(size_t(varintSize(header)) + size_t(value->size()));
    out = writeVarint(out, header);
    if (!value->isEmpty())
        std::memcpy(out, value->data(), size_t(value->size()));
}

QByteArrayView digitsOf(std::int64_t rowId, char (&digits)[24])
{
    return QByteArrayView(digits, std::to_chars(digits, digits + sizeof digits, rowId).ptr - digits);
}

// Writes a value, as a reference to the record's rowid when it is the same text.
void appendValue(RecordStore::Arena &arena, const std::optional<QByteArrayView> &value, size_t recordStart,
                 QByteArrayView rowIdText)
{
    if (value && *value == rowIdText) {
        const std::uint64_t reference = std::uint64_t(arena.Size() - recordStart) << 1;
        writeVarint(arena.Extend(size_t(varintSize(reference))), reference);
        return;
    }
    appendInline(arena, value);
}

} // namespace

// ---- Arena ---------------------------------------------------------------------------------

RecordStore::Arena::Arena(size_t capacity)
{
    if (capacity == 0)
        return;
    data_.reset(static_cast<char *>(std::malloc(capacity)));
    if (!data_)
        throw std::bad_alloc();
    capacity_ = capacity;
}

// Growing the block, or asking for the pages ahead.
char *RecordStore::Arena::extendSlowly(size_t bytes)
{
    if (size_ + bytes > capacity_) {
        const size_t capacity = std::max(size_ + bytes, capacity_ + capacity_ / 2 + 4096);
        char *grown = static_cast<char *>(std::realloc(data_.get(), capacity));
        if (!grown)
            throw std::bad_alloc();
        (void)data_.release();
        data_.reset(grown);
        capacity_ = capacity;
        populated_ = size_; // the block may have moved
    }
    char *at = data_.get() + size_;
    size_ += bytes;
    if (size_ > populated_)
        populateAhead();
    return at;
}

// The arena is written from start to end, a page at a time: asking the system for the next
// quarter megabyte's pages in one call costs far less than taking a page fault for each of them. A
// system that cannot (before Linux 5.14) takes the faults as before.
void RecordStore::Arena::populateAhead()
{
    constexpr size_t kAhead = 256 << 10;
    const size_t page = size_t(sysconf(_SC_PAGESIZE));
    const auto start = reinterpret_cast<std::uintptr_t>(data_.get());
    const std::uintptr_t from = (start + populated_ + page - 1) & ~std::uintptr_t(page - 1);
    const std::uintptr_t to = std::min(start + capacity_, start + size_ + kAhead) & ~std::uintptr_t(page - 1);
    populated_ = to - start;
    if (to > from && populating_ &&
        madvise(reinterpret_cast<void *>(from), to - from, MADV_POPULATE_WRITE) != 0)
        populating_ = false;
}

void RecordStore::Arena::ShrinkToFit()
{
    if (size_ == capacity_ || size_ == 0)
        return;
    if (char *shrunk = static_cast<char *>(std::realloc(data_.get(), size_))) {
        (void)data_.release();
        data_.reset(shrunk);
        capacity_ = size_;
    }
}

// ---- Part ----------------------------------------------------------------------------------

// Remembers, for each field, where recent values of some length were written, so that a value
// seen again is stored as a reference. A field whose values rarely repeat (a title, an ISBN)
// stops being looked up after a while, which keeps reading fast.
class RecordStore::Part::Repeats {
public:
    // A reference to a copy some way back takes three or four bytes: a shorter value (a year,
    // a short shelf mark) saves a byte or two by one, not worth a look-up for every record.
    static constexpr qsizetype kShortest = 6;

    explicit Repeats(int fieldCount) : fields_(size_t(fieldCount)) {}

    // The entry for `value` in `field`: `earlier` is set to the offset of the header where an
    // equal value was last written in `arena`, if anywhere. The caller writes Remembered() of a
    // new copy of the value into the entry; nullptr when nothing is to be remembered.
    std::uint64_t *Entry(int field, QByteArrayView value, const Arena &arena, std::optional<size_t> &earlier)
    {
        Field &f = fields_[size_t(field)];
        if (f.givenUp)
            return nullptr;
        ++f.lookups;
        const std::uint64_t h = hash(value);
        const std::uint64_t tag = (h >> 48) | 1; // never 0, which marks a free entry
        const std::uint64_t mask = kEntries - 1;
        for (std::uint64_t i = h & mask;; i = (i + 1) & mask) {
            std::uint64_t &entry = f.entries[i];
            if (entry == 0) {
                giveUpWhenRare(f);
                if (f.givenUp || f.used >= kEntries / 2)
                    return nullptr;
                ++f.used;
                entry = tag; // the caller adds the offset
                return &entry;
            }
            if ((entry & 0xFFFF) == tag && valueAt(arena.Data() + (entry >> 16)) == value) {
                ++f.hits;
                earlier = size_t(entry >> 16);
                return &entry;
            }
        }
    }

    // What an entry holds for a copy of a value whose header starts at `offset`.
    static std::uint64_t Remembered(const std::uint64_t &entry, size_t offset)
    {
        return (std::uint64_t(offset) << 16) | (entry & 0xFFFF);
    }

private:
    static constexpr std::uint64_t kEntries = 8192;

    struct Field {
        std::vector<std::uint64_t> entries = std::vector<std::uint64_t>(kEntries); // offset << 16 | tag
        std::uint32_t used = 0;
        std::uint32_t lookups = 0;
        std::uint32_t hits = 0;
        bool givenUp = false;
    };

    // Every byte counts: titles of a series differ only in the middle.
    static std::uint64_t hash(QByteArrayView value)
    {
        std::uint64_t h = std::uint64_t(value.size()) * 0x9E3779B97F4A7C15ull;
        const char *p = value.data();
        size_t n = size_t(value.size());
        for (; n >= 8; p += 8, n -= 8) {
            std::uint64_t word;
            std::memcpy(&word, p, 8);
            h = (h ^ word) * 0xFF51AFD7ED558CCDull;
            h ^= h >> 32;
        }
        std::uint64_t rest = 0;
        std::memcpy(&rest, p, n);
        h = (h ^ rest) * 0xC4CEB9FE1A85EC53ull;
        return h ^ (h >> 29);
    }

    static void giveUpWhenRare(Field &f)
    {
        if (f.lookups >= 4096 && f.hits * 8 < f.lookups) {
            f.givenUp = true;
            f.entries = {};
        }
    }

    std::vector<Field> fields_;
};

RecordStore::Part::Part(int fieldCount, size_t expectedBytes)
    : fieldCount_(fieldCount), arena_(expectedBytes), repeats_(std::make_unique<Repeats>(fieldCount))
{
}

RecordStore::Part::Part(Part &&) noexcept = default;
RecordStore::Part &RecordStore::Part::operator=(Part &&) noexcept = default;
RecordStore::Part::~Part() = default;

void RecordStore::Part::BeginRecord(std::int64_t rowId)
{
    recordStart_ = arena_.Size();
    offsets_.push_back(recordStart_);
    const QByteArrayView rowIdText = digitsOf(rowId, rowIdDigits_);
    rowIdLength_ = int(rowIdText.size());
    appendInline(arena_, rowIdText);
    nextField_ = 0;
}

void RecordStore::Part::AddValue(std::optional<QByteArrayView> value)
{
    const int field = nextField_++;
    const QByteArrayView rowIdText(rowIdDigits_, rowIdLength_);
    // The first digit first: most values of the rowid's length are not the rowid.
    if (value && value->size() == rowIdText.size() && value->front() == rowIdText.front() &&
        *value == rowIdText) {
        appendValue(arena_, value, recordStart_, rowIdText);
        return;
    }
    if (!value || value->size() < Repeats::kShortest) {
        appendInline(arena_, value);
        return;
    }
    const size_t here = arena_.Size();
    std::optional<size_t> earlier;
    std::uint64_t *entry = repeats_->Entry(field, *value, arena_, earlier);
    if (earlier) {
        const std::uint64_t reference = std::uint64_t(here - *earlier) << 1;
        const int inlineSize = varintSize(inlineHeader(value->size())) + int(value->size());
        if (varintSize(reference) < inlineSize) {
            writeVarint(arena_.Extend(size_t(varintSize(reference))), reference);
            return;
        }
    }
    // A new copy: later repeats refer to it, at a shorter distance.
    if (entry)
        *entry = Repeats::Remembered(*entry, here);
    appendInline(arena_, value);
}

void RecordStore::Part::EndReading()
{
    repeats_.reset();
    arena_.ShrinkToFit();
}

// ---- RecordStore ---------------------------------------------------------------------------

// Records stored or changed after the reading go at the end of the last arena.
size_t RecordStore::appendWhole(std::int64_t rowId, const std::vector<std::optional<QByteArrayView>> &values)
{
    if (segments_.empty())
        segments_.emplace_back();
    Arena &arena = segments_.back();
    const size_t start = arena.Size();
    char digits[24];
    const QByteArrayView rowIdText = digitsOf(rowId, digits);
    appendInline(arena, rowIdText);
    for (const auto &v : values)
        appendValue(arena, v, start, rowIdText);
    return start;
}

int RecordStore::Append(std::int64_t rowId, const std::vector<std::optional<QByteArrayView>> &values)
{
    const size_t offset = appendWhole(rowId, values);
    const int slot = SlotCount();
    offsets_.push_back(kElsewhere);
    deleted_.push_back(false);
    placeElsewhere(slot, offset);
    return slot;
}

// A record in the last arena, where records stored after the reading go.
void RecordStore::placeElsewhere(int slot, size_t offset)
{
    offsets_[size_t(slot)] = kElsewhere;
    elsewhere_[slot] = Place{offset, segments_.size() - 1};
}

void RecordStore::Join(std::vector<Part> parts)
{
    size_t records = offsets_.size();
    for (const Part &part : parts)
        records += part.offsets_.size();
    offsets_.reserve(records);
    deleted_.resize(records, false);
    for (Part &part : parts) {
        if (segments_.size() >= 255)
            throw std::length_error("a snapshot is joined from at most 255 parts");
        const auto segment = std::uint8_t(segments_.size());
        for (const std::uint64_t offset : part.offsets_) {
            if (offset < kElsewhere) {
                offsets_.push_back(std::uint32_t(offset));
            } else {
                elsewhere_[SlotCount()] = Place{offset, segment};
                offsets_.push_back(kElsewhere);
            }
        }
        joined_.push_back({SlotCount(), segment});
        part.offsets_ = {};
        part.EndReading();
        segments_.push_back(std::move(part.arena_));
    }
}

void RecordStore::Replace(int slot, const std::vector<std::optional<QByteArrayView>> &values)
{
    // The new values may point into the arena itself, which appending can move: copy first.
    std::vector<std::optional<QByteArray>> copies;
    copies.reserve(values.size());
    for (const auto &v : values)
        copies.push_back(v ? std::optional<QByteArray>(v->toByteArray()) : std::nullopt);
    std::vector<std::optional<QByteArrayView>> views;
    views.reserve(copies.size());
    for (const auto &v : copies)
        views.push_back(v ? std::optional<QByteArrayView>(*v) : std::nullopt);
    const size_t offset = appendWhole(RowId(slot), views);
    placeElsewhere(slot, offset);
}

const char *RecordStore::recordAt(int slot) const
{
    const std::uint32_t offset = offsets_[size_t(slot)];
    if (offset == kElsewhere) {
        const Place place = elsewhere_.at(slot);
        return segments_[place.segment].Data() + place.offset;
    }
    // The part whose slots hold this one: the first that ends after it.
    const auto part = std::upper_bound(joined_.begin(), joined_.end(), slot,
                                       [](int s, const JoinedPart &p) { return s < p.endSlot; });
    return segments_[part->segment].Data() + offset;
}

std::int64_t RecordStore::RowId(int slot) const
{
    const QByteArrayView digits = valueAt(recordAt(slot));
    std::int64_t rowId = 0;
    std::from_chars(digits.data(), digits.data() + digits.size(), rowId);
    return rowId;
}

std::optional<QByteArrayView> RecordStore::Value(int slot, int field) const
{
    const char *p = recordAt(slot);
    const std::uint64_t rowIdHeader = readVarint(p);
    p += rowIdHeader >> 1;
    for (int i = 0;; ++i) {
        const char *header = p;
        const std::uint64_t h = readVarint(p);
        if (i == field)
            return h == 0 ? std::nullopt : std::optional<QByteArrayView>(valueAt(header));
        if (h & 1)
            p += h >> 1;
    }
}

QString RecordStore::Text(int slot, int field) const
{
    const auto v = Value(slot, field);
    return v ? QString::fromUtf8(*v) : QString();
}

size_t RecordStore::ArenaBytes() const
{
    size_t bytes = 0;
    for (const Arena &arena : segments_)
        bytes += arena.Size();
    return bytes;
}

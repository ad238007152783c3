#pragma once
// The snapshot of a table held in memory: every record's rowid and values as UTF-8 in a few
// large arenas, each prefixed with its length, so a million records cost little more than their
// text.
// A value that repeats one written shortly before it (a publisher, a year) is kept once and
// referred to. A record is addressed by its slot number, which never changes while the
// snapshot lives. Records may be read apart, in parts on several threads, and joined in order.

#include <QByteArray>
#include <QByteArrayView>
#include <QString>
#include <cstdint>
#include <cstdlib>
#include <memory>
#include <optional>
#include <unordered_map>
#include <vector>

class RecordStore {
public:
    class Part;

    explicit RecordStore(int fieldCount = 0) : fieldCount_(fieldCount) {}

    int FieldCount() const { return fieldCount_; }
    int SlotCount() const { return int(offsets_.size()); }

    // Appends a record; `values` holds FieldCount() values, nullopt for a missing value.
    // Returns its slot.
    int Append(std::int64_t rowId, const std::vector<std::optional<QByteArrayView>> &values);

    // Appends the records of `parts` in their order, taking their memory over.
    void Join(std::vector<Part> parts);

    // Replaces the values of a record (the old bytes stay in the arena until the snapshot goes).
    void Replace(int slot, const std::vector<std::optional<QByteArrayView>> &values);

    void MarkDeleted(int slot) { deleted_[size_t(slot)] = true; }
    bool IsDeleted(int slot) const { return deleted_[size_t(slot)]; }
    std::int64_t RowId(int slot) const;

    // A value as UTF-8 (nullopt when the record has none); valid until the next Append/Replace.
    std::optional<QByteArrayView> Value(int slot, int field) const;
    QString Text(int slot, int field) const; // empty for a missing value

    // Bytes the values take, references included.
    size_t ArenaBytes() const;

    // Growable bytes that never move their content through a copy of our own: realloc of a
    // large block remaps its pages, so growing holds no second copy.
    class Arena {
    public:
        explicit Arena(size_t capacity = 0);
        // Room for `bytes` more at the end; the start may move.
        char *Extend(size_t bytes)
        {
            if (size_ + bytes > capacity_ || size_ + bytes > populated_)
                return extendSlowly(bytes);
            char *at = data_.get() + size_;
            size_ += bytes;
            return at;
        }
        const char *Data() const { return data_.get(); }
        size_t Size() const { return size_; }
        void ShrinkToFit();

    private:
        char *extendSlowly(size_t bytes);
        void populateAhead();

        struct Free {
            void operator()(char *p) const { std::free(p); }
        };
        std::unique_ptr<char, Free> data_;
        size_t size_ = 0;
        size_t capacity_ = 0;
        size_t populated_ = 0; // bytes from the start whose pages were asked for
        bool populating_ = true;
    };

private:
    // Where a record starts: its arena and the offset in it.
    struct Place {
        std::uint64_t offset : 56;
        std::uint64_t segment : 8;
    };
    // A part joined into the store: its records are the slots after those of the part before,
    // up to `endSlot`, in arena `segment`.
    struct JoinedPart {
        int endSlot;
        std::uint8_t segment;
    };
    static constexpr std::uint32_t kElsewhere = 0xFFFFFFFF;

    const char *recordAt(int slot) const;
    size_t appendWhole(std::int64_t rowId, const std::vector<std::optional<QByteArrayView>> &values);
    void placeElsewhere(int slot, size_t offset);

    int fieldCount_;
    // A record read with the snapshot costs four bytes here: its offset in the arena of the part
    // it was read into. A record stored or changed after the reading (or, in a part of more than
    // 4 GB, one past that) is kElsewhere here and has its place in elsewhere_.
    std::vector<std::uint32_t> offsets_;
    std::vector<bool> deleted_;
    std::vector<JoinedPart> joined_;
    std::unordered_map<int, Place> elsewhere_;
    std::vector<Arena> segments_;
};

// Records read by one reader, in the order it delivers them, before they join a store.
class RecordStore::Part {
public:
    // `expectedBytes` sizes the arena once; it grows when the records need more.
    Part(int fieldCount, size_t expectedBytes);
    Part(Part &&) noexcept;
    Part &operator=(Part &&) noexcept;
    ~Part();

    void BeginRecord(std::int64_t rowId);
    // The current record's next value, FieldCount() of them per record, nullopt for none.
    void AddValue(std::optional<QByteArrayView> value);
    int RecordCount() const { return int(offsets_.size()); }
    // Frees what only the reading needs (the look-up of repeats, the arena's room to grow), once
    // the last record is in; on the reader's own thread, so that parts read before the last do
    // not hold it while it is read. Joining does it for a part that has not.
    void EndReading();

private:
    friend class RecordStore;
    class Repeats;

    int fieldCount_;
    int nextField_ = 0;
    size_t recordStart_ = 0;
    char rowIdDigits_[24];
    int rowIdLength_ = 0;
    std::vector<std::uint64_t> offsets_; // where each record starts in the arena
    Arena arena_;
    std::unique_ptr<Repeats> repeats_;
};

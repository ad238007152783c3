#pragma once
// The snapshot of a table held in memory: every record's values as UTF-8 in one arena, each
// value prefixed with its length, so a million records cost little more than their text.
// A record is addressed by its slot number, which never changes while the snapshot lives.

#include <QByteArray>
#include <QByteArrayView>
#include <QString>
#include <cstdint>
#include <optional>
#include <vector>

class RecordStore {
public:
    explicit RecordStore(int fieldCount = 0) : fieldCount_(fieldCount) {}

    int FieldCount() const { return fieldCount_; }
    int SlotCount() const { return int(rows_.size()); }

    // Appends a record; `values` holds FieldCount() values, nullopt for a missing value.
    // Returns its slot.
    int Append(std::int64_t rowId, const std::vector<std::optional<QByteArrayView>> &values);

    // Replaces the values of a record (the old bytes stay in the arena until the snapshot goes).
    void Replace(int slot, const std::vector<std::optional<QByteArrayView>> &values);

    void MarkDeleted(int slot) { rows_[size_t(slot)].deleted = true; }
    bool IsDeleted(int slot) const { return rows_[size_t(slot)].deleted; }
    std::int64_t RowId(int slot) const { return rows_[size_t(slot)].rowId; }

    // A value as UTF-8 (nullopt when the record has none); valid until the next Append/Replace.
    std::optional<QByteArrayView> Value(int slot, int field) const;
    QString Text(int slot, int field) const;  // empty for a missing value

    void Reserve(size_t records, size_t bytes);

private:
    struct Row {
        std::int64_t rowId;
        std::uint64_t offset : 63;
        std::uint64_t deleted : 1;
    };

    void appendValues(const std::vector<std::optional<QByteArrayView>> &values);

    int fieldCount_;
    std::vector<Row> rows_;
    std::vector<char> arena_;
};

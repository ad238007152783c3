#pragma once
// A record as a catalogue writer stores it: its values composed, held to their columns' sizes
// and turned to UTF-8, all in one buffer. An import that decides on its records before it
// stores them keeps them in this form: one allocation a record instead of one a value, and
// nothing to compose or measure again when they are stored.

#include "catalogue/store/BulkWriter.h"

#include <QByteArray>
#include <QString>
#include <array>

// The book values and then the fuller record's, in the order of kFullerColumns.
using RecordTexts =
    std::array<QString, std::tuple_size_v<BookValuesUtf8> + std::tuple_size_v<FullerValuesUtf8>>;

// Texts the record is looked up by beside its values (an import's keys for it).
using RecordKeys = std::array<QString, 2>;

class MeasuredRecord {
public:
    MeasuredRecord() = default;
    // The texts, composed and measured already, written as UTF-8 straight into the buffer, and
    // the keys before them as they are, so that they are read in place.
    explicit MeasuredRecord(const RecordTexts &texts, const RecordKeys &keys = {});

    // The values as the bulk writer takes them; they point into this record's buffer and hold
    // while it lives.
    BookValuesUtf8 Book() const;
    FullerValuesUtf8 Fuller() const;

    // One value as text, for what is said of the record.
    QString BookValue(int column) const;
    QString FullerValue(QString FullerRecord::*member) const;
    // Key `index` of those given, pointing into the buffer: it holds while the record lives.
    QString Key(size_t index) const;

private:
    static constexpr size_t kValues = std::tuple_size_v<RecordTexts>;
    static constexpr size_t kKeys = std::tuple_size_v<RecordKeys>;
    QByteArray value(size_t index) const;

    QByteArray bytes_;
    // Where each key and then each value starts in bytes_, and where the last value ends.
    std::array<quint32, kValues + kKeys + 1> starts_{};
};

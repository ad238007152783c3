#pragma once
// Where a record stands in the file it was read from ("records.mrc: запись 5 (байт 1234)"),
// written out only when something is said of the record: a preview keeps one for each of a
// file's hundred thousand records, and most are never shown.

#include "catalogue/Messages.h"

#include <QString>
#include <optional>

class RecordPlace {
public:
    RecordPlace() = default;
    // A place written out already.
    explicit RecordPlace(QString text) : text_(std::move(text)) {}
    // `message` with its two numbers, after "file: " where a file is named.
    RecordPlace(QString file, Msg message, qint64 first, qint64 second)
        : text_(std::move(file)), message_(message), first_(first), second_(second)
    {
    }

    QString Text() const;

private:
    QString text_; // the whole place, or the file's name before the message
    std::optional<Msg> message_;
    qint64 first_ = 0, second_ = 0;
};

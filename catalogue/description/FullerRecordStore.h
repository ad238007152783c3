#pragma once
// Reading and storing the fuller record of one book over the catalogue's own connection, a file
// or a server alike, through the catalogue store. A catalogue without the table Details reads as empty fuller
// records and gets the table on its first store.

#include "FullerRecord.h"

#include <QtGlobal>

class TADOConnection;

class FullerRecordStore {
public:
    explicit FullerRecordStore(TADOConnection &connection) : connection_(connection) {}

    // The fuller record of the book `key`; empty when it has none.
    FullerRecord Read(qint64 key) const;

    // Stores the fuller record of the book `key` at once, in a transaction of its own, in
    // composed Unicode form (NFC); an empty record removes the row. Throws EDatabaseError with
    // the database's refusal (a value too long, a read-only catalogue or role, a record that
    // another program deleted meanwhile); nothing is stored then.
    void Write(qint64 key, const FullerRecord &record);

private:
    TADOConnection &connection_;
};

// The record with every value in composed form and without blanks at either end.
FullerRecord Tidied(const FullerRecord &record);

#pragma once
// Reading the records of one MARC file in turn, ISO 2709 or MARCXML alike: each comes with its
// number and where it starts, so a record that cannot be read is named exactly.

#include "MarcCharset.h"
#include "catalogue/RecordPlace.h"

#include <QByteArray>
#include <memory>
#include <optional>

struct MarcReadOptions {
    std::optional<MarcFlavour> flavour; // given by the librarian; else found from each record
    QString charset;                    // ISO 2709 only; empty: found from each record
};

struct MarcReadItem {
    int number = 0;    // 1 for the file's first record
    qint64 offset = 0; // byte where the record starts
    int line = 0;      // MARCXML: the line where the record starts
    MarcRecord record; // in UTF-8 text, when `failure` is empty
    MarcFlavour flavour = MarcFlavour::Marc21;
    QString failure;     // why the record cannot be read
    bool fatal = false;  // nothing after this point of the file can be read
    QStringList remarks; // what was mended on the way (bytes that were not text)
};

// "record 3 (byte 1234)" or "record 3 (line 40)", in the tool's language.
QString WhereIs(const MarcReadItem &item);
// The same after "file: ", kept unwritten until something is said of the record.
RecordPlace PlaceOf(const QString &file, const MarcReadItem &item);

class MarcSource {
public:
    virtual ~MarcSource() = default;
    // The next record, or false at the end of the file.
    virtual bool Next(MarcReadItem &item) = 0;
    virtual qint64 Position() const = 0;
    virtual qint64 Size() const = 0;
};

// A MARCXML reader for bytes that start with "<" (after blanks), an ISO 2709 reader otherwise.
// Throws Exception for a character set nobody knows, and for XML that holds no MARC records.
std::unique_ptr<MarcSource> OpenMarcSource(const QByteArray &bytes, const MarcReadOptions &options);

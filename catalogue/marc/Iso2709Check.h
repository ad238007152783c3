#pragma once
// The structure of an ISO 2709 record checked before YAZ reads it. YAZ 5.34 trusts a record's
// leader and reads past the end of its own buffers on some records (valgrind shows it in
// yaz_marc_read_iso2709 and in yaz_marc_write_line): indicators longer than their field, subfield
// identifiers longer than their subfield, and subfield codes that are not one plain character (a
// code it would take as the start of a multi-byte character, whose width it measures past the
// subfield's end). None of those is in any real record: such a record is refused as damaged
// before YAZ sees it, so that nothing handed to YAZ can make it read out of bounds.

#include <QByteArrayView>
#include <QString>

// Why YAZ must not be given `record` (a whole record, its length and terminator already
// checked), in the tool's language; empty when it may.
QString Iso2709Hazard(QByteArrayView record);

#pragma once
// The fields of an ISO 2709 record in the plain form nearly every record has (two indicators,
// one-letter subfield codes, a directory of 12-byte entries that agrees with the data), read
// straight from its bytes. YAZ reads the same records as well, but through its line format,
// which costs as much again; anything out of the plain form is left to YAZ, which also says
// what is wrong with it.

#include "MarcRecord.h"

#include <QByteArrayView>

// The record's leader and fields with their text taken as UTF-8, as YAZ would give them
// (TakeYazRecord without a converter). False, with `record` unspecified, for a record that is
// not in the plain form: YAZ must read it.
bool ReadPlainIso2709(QByteArrayView bytes, MarcRecord &record);

// The decimal number in `count` bytes (at most 9) of `bytes` at `from`, or -1 where one of them
// is no digit: the lengths and addresses of a leader and a directory.
int Iso2709Number(QByteArrayView bytes, qsizetype from, int count);

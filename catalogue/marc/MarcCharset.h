#pragma once
// Which kind of MARC a record is and which character set its ISO 2709 bytes are in, found
// from the record itself: its tags, the leader and the coded data of 100$a, checked against
// the bytes, since real files often say one set and hold another.

#include "MarcRecord.h"

#include <QByteArrayView>
#include <optional>

enum class MarcFlavour { Rusmarc, Unimarc, Marc21 };

// "rusmarc", "unimarc" or "marc21" (any letter case), else nothing.
std::optional<MarcFlavour> FlavourNamed(const QString &name);
QString FlavourName(MarcFlavour flavour);

// A MARC 21 record has 245 (and no 200); a UNIMARC one 200 or a coded 100$a. RUSMARC is
// UNIMARC made in Russia: a Russian agency in 801 or 001, Russian in 101, or a Russian code page.
MarcFlavour DetectFlavour(const MarcRecord &record);

// The name YAZ's converter takes for the set `recordBytes` are in: "utf-8", "marc8", "cp1251",
// "cp866", "koi8-r", "iso5426" or "iso-8859-1". Bytes that are valid UTF-8 with letters beyond
// ASCII are taken as UTF-8 whatever the record says; otherwise MARC 21's leader/9 and
// UNIMARC's 100$a/26-29 decide, and Russian text that MARC-8 cannot be is Windows-1251.
QString DetectCharset(QByteArrayView recordBytes, const MarcRecord &record, MarcFlavour flavour);

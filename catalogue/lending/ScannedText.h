#pragma once
// What a hand scanner typed, as the barcode it read. A scanner types like a keyboard, so under
// the Russian layout every Latin letter of a barcode arrives as the Cyrillic letter of the same
// key (ЙЦУКЕН for QWERTY): those are put back, and the blanks and line end around it dropped.

#include <QString>

QString ScannedBarcode(const QString &typed);

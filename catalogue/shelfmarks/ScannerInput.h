#pragma once
// A hand scanner types like a keyboard: under a Russian layout every letter of a barcode arrives
// as the Cyrillic letter on the same key. Every field that takes a scanned barcode or ISBN passes
// its text through here before looking it up.

#include <QString>

// `typed` with each Cyrillic letter replaced by the Latin letter of the same key of the QWERTY
// layout (ЙЦУКЕН: й→q, ц→w, …, ч→x, so an ISBN's check digit "Ч" becomes "X"), the case kept;
// digits and everything else left as they are, since a scanner types digits the same under both
// layouts.
QString ScannedText(const QString &typed);

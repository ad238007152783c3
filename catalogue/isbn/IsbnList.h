#pragma once
// The ISBNs a librarian asks for: typed on the command line or scanned into a text file, one
// a line, as a barcode scanner types them: with or without hyphens, ISBN-10, ISBN-13 or the
// book's EAN-13 (978/979), which is its ISBN-13.

#include <QString>
#include <vector>

struct ScannedIsbn {
    QString where; // "line 4", or the value itself for one typed on the command line
    QString text;  // as given
    QString isbn;  // the 13 digits, empty when `problem` says why there is no ISBN
    QString problem;
};

// One value: the 13 digits, or a problem (a wrong check digit, or no ISBN at all).
ScannedIsbn ParseIsbn(const QString &text);

// Every line that is not blank, in order.
std::vector<ScannedIsbn> ReadIsbnList(const QString &text);

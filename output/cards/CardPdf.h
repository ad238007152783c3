#pragma once
// Catalogue cards to a PDF file at their true size: one card to a page of 125 × 75 mm for card
// stock, or four to a landscape A4 sheet with cut marks for an office printer. A book whose
// description needs more than one card gets its continuation cards next to the first.

#include "catalogue/description/CatalogueBooks.h"

#include <QImage>
#include <QString>
#include <functional>
#include <vector>

class QIODevice;

enum class CardSheet { OnePerPage, FourToA4 };

struct CardsWritten {
    int books = 0;
    int cards = 0;
    int pages = 0;
};

// Writes the cards of `books` to `device` as a PDF; `progress` (if any) hears how many books
// are done of how many. Throws Exception when the device cannot be written.
CardsWritten WriteCardsPdf(QIODevice &device, const std::vector<CatalogueBook> &books, CardSheet sheet,
                           const std::function<void(qint64, qint64)> &progress = {});

// The same into a new file at `path` (CreateNewFile: an existing file or a link there is refused),
// written whole or not at all.
CardsWritten WriteCardsPdf(const QString &path, const std::vector<CatalogueBook> &books, CardSheet sheet,
                           const std::function<void(qint64, qint64)> &progress = {});

// A picture of the first card of `book` at `dotsPerInch`, white with a thin border, for a preview.
QImage FirstCardPicture(const CatalogueBook &book, int dotsPerInch);

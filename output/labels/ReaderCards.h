#pragma once
// Readers' cards on a sheet of labels, to a PDF at the sheet's true size: on each card the
// library's name, the reader's short name and class, and the card's number as a Code 128 symbol
// the desk's scanner reads, the number written under it. The sheet, start position and
// calibration offset work as for the copies' labels. Cards are personal data: their file is
// readable by its owner only.

#include "LabelPdf.h"
#include "catalogue/lending/Reader.h"

struct CardsWritten {
    int cards = 0;
    int pages = 0;
};

// Writes a card for each of `readers` as a PDF to `device`. Throws Exception (nothing usable
// written) for no readers, a reader without a card number, a start position that is not on the
// sheet, a resolution that is no printer's, or a card too small for the symbol or the texts
// (with both sizes).
CardsWritten WriteReaderCardsPdf(QIODevice &device, const LabelSheet &sheet,
                                 const std::vector<Reader> &readers, const LabelOptions &options);
// The same into a new file made owner-only (CreateNewFile: never over a file or through a link).
CardsWritten WriteReaderCardsPdf(const QString &path, const LabelSheet &sheet,
                                 const std::vector<Reader> &readers, const LabelOptions &options);

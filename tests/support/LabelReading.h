#pragma once
// Label sheets for the tests, described as tomariy.conf's [labels] describes one. The barcodes
// printed on them are read back by PdfPages.h's ScannedBarcodes.

#include "catalogue/shelfmarks/LabelSheet.h"

// The sheet `text` describes ("Офисный 70x37; page 210 297; label 70 37; …"); stops the suite on
// a description with a fault, which is the test's own mistake.
LabelSheet DescribedSheet(const QString &text);

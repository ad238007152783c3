#pragma once
// Printed labels read back: a sheet described as tomariy.conf's [labels] describes one, and the
// barcodes zbarimg (Debian's zbar-tools) decodes from a page rendered at the printer's resolution.

#include "catalogue/shelfmarks/LabelSheet.h"

#include <QStringList>

// The sheet `text` describes ("Офисный 70x37; page 210 297; label 70 37; …"); stops the suite on
// a description with a fault, which is the test's own mistake.
LabelSheet DescribedSheet(const QString &text);

bool ZbarPresent();
// Every barcode's data zbarimg finds in the image file, sorted.
QStringList ScannedBarcodes(const QString &image);

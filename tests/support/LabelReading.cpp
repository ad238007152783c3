#include "LabelReading.h"

LabelSheet DescribedSheet(const QString &text)
{
    const SheetReading reading = ReadSheetDescription(text);
    if (!reading.fault.isEmpty())
        qFatal("%s", qPrintable(reading.fault));
    return reading.sheet;
}

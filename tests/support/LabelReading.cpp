#include "LabelReading.h"

#include <QProcess>
#include <QStandardPaths>

LabelSheet DescribedSheet(const QString &text)
{
    const SheetReading reading = ReadSheetDescription(text);
    if (!reading.fault.isEmpty())
        qFatal("%s", qPrintable(reading.fault));
    return reading.sheet;
}

bool ZbarPresent()
{
    return !QStandardPaths::findExecutable(QStringLiteral("zbarimg")).isEmpty();
}

QStringList ScannedBarcodes(const QString &image)
{
    QProcess process;
    process.start(QStringLiteral("zbarimg"), {QStringLiteral("--raw"), QStringLiteral("-q"), image});
    process.waitForFinished(60000);
    QStringList found = QString::fromUtf8(process.readAllStandardOutput()).split(u'\n', Qt::SkipEmptyParts);
    found.sort();
    return found;
}

/*
 * Answers the questions writers share about a register: its format, the look of its sums and who
 * may read its file.
 */
#include "RegisterDocument.h"

#include <QFileInfo>

std::optional<RegisterFormat> RegisterFormatOf(const QString &path)
{
    // Only the part after the last dot counts: "book.2.PDF" gives "pdf", "book" gives an empty
    // suffix.
    const QString suffix = QFileInfo(path).suffix().toLower();
    if (suffix == QLatin1String("csv"))
        return RegisterFormat::Csv;
    if (suffix == QLatin1String("odt"))
        return RegisterFormat::Odt;
    if (suffix == QLatin1String("pdf"))
        return RegisterFormat::Pdf;
    return std::nullopt;
}

QString SumText(Money money, RegisterFormat format)
{
    return format == RegisterFormat::Csv ? MoneyCsvText(money) : MoneyReaderText(money);
}

FileAccess DocumentAccess(const RegisterDocument &document)
{
    return document.personalData ? FileAccess::OwnerOnly : FileAccess::Shared;
}

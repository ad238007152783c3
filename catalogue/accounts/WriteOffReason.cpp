/*
 * Turns write-off reasons into Russian words and back. Reading a word goes through the same texts
 * that are printed, so the two directions agree.
 */
#include "WriteOffReason.h"

#include <QStringList>

QString ReasonWord(WriteOffReason reason)
{
    switch (reason) {
    case WriteOffReason::Obsolete:
        return QStringLiteral("устарелость");
    case WriteOffReason::Lost:
        return QStringLiteral("утрата");
    case WriteOffReason::WornOut:
        return QStringLiteral("ветхость");
    case WriteOffReason::Defective:
        return QStringLiteral("дефектность");
    case WriteOffReason::OffProfile:
        return QStringLiteral("непрофильность");
    }
    return {};
}

QString ReasonName(WriteOffReason reason)
{
    // Only this reason has a full name that differs from its word.
    if (reason == WriteOffReason::Obsolete)
        return QStringLiteral("устарелость по содержанию");
    return ReasonWord(reason);
}

std::optional<WriteOffReason> ReasonFromWord(const QString &word)
{
    // Only the input is lowered, so the texts above must stay in lower case to be matched: "
    // Утрата " becomes "утрата" and gives Lost.
    const QString wanted = word.trimmed().toLower();
    for (const WriteOffReason reason : kWriteOffReasons)
        if (wanted == ReasonWord(reason) || wanted == ReasonName(reason))
            return reason;
    return std::nullopt;
}

QString ReasonWordList()
{
    QStringList words;
    // The order is that of kWriteOffReasons, and a reason left out of that array would be neither
    // listed here nor recognised above.
    for (const WriteOffReason reason : kWriteOffReasons)
        words.append(ReasonWord(reason));
    return words.join(QStringLiteral(", "));
}

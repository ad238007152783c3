#include "RecordPlace.h"

QString RecordPlace::Text() const
{
    if (!message_)
        return text_;
    const QString place = Tr(*message_).arg(first_).arg(second_);
    return text_.isEmpty() ? place : QStringLiteral("%1: %2").arg(text_, place);
}

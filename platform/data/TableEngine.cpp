// The text shared by every engine for a store that lost to another program's change.

#include "TableEngine.h"

QString StoreConflictText()
{
    return QStringLiteral("The record has been changed or deleted by another program since it was read; "
                          "the change was not stored");
}

// The text shared by every engine for a store that lost to another program's change, and the
// change feed of an engine that has none.

#include "TableEngine.h"

#include "ChangeFeed.h"

QString StoreConflictText()
{
    return QStringLiteral("The record has been changed or deleted by another program since it was read; "
                          "the change was not stored");
}

std::unique_ptr<ChangeFeed> TableEngine::OpenChangeFeed(const ChangeCounter &)
{
    return nullptr;
}

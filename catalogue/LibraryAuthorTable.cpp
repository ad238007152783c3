/*
 * Loads the author table that a folder's settings name, or gives null when no folder or no table
 * is named.
 */
#include "LibraryAuthorTable.h"

#include "CatalogueConfig.h"

std::shared_ptr<const AuthorTable> ReadLibraryAuthorTable(const QString &directory)
{
    if (directory.isEmpty())
        return {};
    const ProgramConfig config = ReadProgramConfig(directory);
    // A configuration without labels is tested first, since the second half reads through it.
    if (!config.labels || config.labels->authorTable.isEmpty())
        return {};
    return std::make_shared<const AuthorTable>(ReadAuthorTable(config.labels->authorTable));
}

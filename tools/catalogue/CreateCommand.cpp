// create CATALOGUE: a new, empty catalogue; an existing file is never overwritten. A server's
// catalogue is made by server-init.

#include "Commands.h"

#include "catalogue/CatalogueFile.h"
#include "catalogue/Messages.h"
#include "catalogue/server/ServerCatalogue.h"
#include "platform/failure/Exception.h"

#include <QFileInfo>

int RunCreate(const CommandLine &line, Console &console)
{
    RequireUsage(line, 1, {});
    const QString &path = line.arguments[0];
    if (CatalogueAddress(path).IsServer())
        throw Exception(Tr(Msg::CreateOnServer).arg(path));
    // CreateCatalogueFile refuses an existing file as well, in the same step as creating it;
    // asking first gives the librarian the text in their language.
    if (QFileInfo::exists(path))
        throw Exception(Tr(Msg::FileExists).arg(path));
    CreateCatalogueFile(path);
    console.out << Tr(Msg::Created).arg(path) << Qt::endl;
    return 0;
}

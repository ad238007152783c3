// The table of automation servers by identifier, with the built-in ones entered at first use.

#include "AutomationServers.h"

#include "AutomationObject.h"
#include "OleErrors.h"
#include "excel/ExcelServer.h"

#include <QHash>

namespace {

using ServerTable = QHash<QString, AutomationServerFactory>;

QString keyFor(const QString &progId)
{
    return progId.toCaseFolded();
}

ServerTable makeBuiltInServers()
{
    ServerTable table;
    table.insert(keyFor(ExcelApplicationProgId), ExcelServerFactory(ExcelServerOptions{}));
    return table;
}

ServerTable &servers()
{
    static ServerTable table = makeBuiltInServers();
    return table;
}

} // namespace

void RegisterAutomationServer(const QString &progId, AutomationServerFactory factory)
{
    servers().insert(keyFor(progId), std::move(factory));
}

void UnregisterAutomationServer(const QString &progId)
{
    servers().remove(keyFor(progId));
}

Variant CreateOleObject(const QString &progId)
{
    const auto found = servers().constFind(keyFor(progId));
    if (found == servers().constEnd() || !*found)
        throw EOleSysError(CO_E_CLASSSTRING);
    // A copy, because a server's start-up may itself register or unregister servers.
    const AutomationServerFactory factory = *found;
    return Variant(factory());
}

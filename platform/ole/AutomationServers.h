#pragma once
// The registry of automation servers by programmatic identifier ("Excel.Application"), and
// CreateOleObject, which starts a new object of a registered server. The built-in servers are
// registered from the start; a test may register a server of its own under the same identifier.

#include "Variant.h"

#include <functional>

// Makes a new, independent object of a server each time it is called.
using AutomationServerFactory = std::function<std::shared_ptr<AutomationObject>()>;

// Registers (or replaces) the server under an identifier; identifiers ignore letter case.
void RegisterAutomationServer(const QString &progId, AutomationServerFactory factory);
void UnregisterAutomationServer(const QString &progId);

// A new object of the server registered under progId. An unknown identifier throws
// EOleSysError(CO_E_CLASSSTRING), "Invalid class string"; a server that cannot start throws
// its own EOleError.
Variant CreateOleObject(const QString &progId);

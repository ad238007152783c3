#pragma once
// The Federal list's part of the store, written once over what each backend gives it
// (PartEngine, StoreSql.h).

#include "FederalListStore.h"
#include "StoreSql.h"

#include <memory>

using FederalListEngine = PartEngine;

std::unique_ptr<FederalListStore> OpenFederalListSql(FederalListEngine engine);

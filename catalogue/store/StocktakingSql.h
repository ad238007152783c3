#pragma once
// The stocktakings' part of the store, written once over what each backend gives it
// (PartEngine, StoreSql.h), as the Federal list's part is.

#include "StocktakingStore.h"
#include "StoreSql.h"

#include <memory>

std::unique_ptr<StocktakingStore> OpenStocktakingSql(PartEngine engine);

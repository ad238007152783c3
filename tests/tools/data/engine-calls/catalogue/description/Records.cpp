// Above the store, an engine's header is refused; its other headers are not.
#include "catalogue/store/CatalogueStore.h"
#include "platform/data/TADOConnection.h"
#include "platform/data/postgres/PgConnection.h"

// The main window may include every folder below it.
#include "catalogue/CatalogueTable.h"
#include "output/cards/Card.h"
#include "service/ServiceMenu.h"

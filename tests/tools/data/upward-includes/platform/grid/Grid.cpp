// Reaches up into the program and its catalogue.
#include "GridModel.h"
#include "app/Unit1.h"
#include "catalogue/CatalogueTable.h"
#include "platform/data/Fields.h"

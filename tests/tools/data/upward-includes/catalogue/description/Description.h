#pragma once
// A description that reaches up into the cards made from it.
#include "catalogue/CatalogueTable.h"
#include "output/cards/Card.h"
#include "platform/data/Fields.h"

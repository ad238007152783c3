#pragma once
// Cards are made from descriptions: allowed.
#include "catalogue/description/Description.h"
#include "platform/grid/Grid.h"

// The service windows use the export and the cards, and must not reach the main window.
#include "app/Unit1.h"
#include "catalogue/description/Description.h"
#include "output/cards/Card.h"

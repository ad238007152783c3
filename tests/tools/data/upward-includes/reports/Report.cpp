// A folder the table does not know.
#include "platform/grid/Grid.h"

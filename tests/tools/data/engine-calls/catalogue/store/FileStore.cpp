// The catalogue store may include an engine's header of the data library.
#include "platform/data/sqlite/SqliteStatement.h"

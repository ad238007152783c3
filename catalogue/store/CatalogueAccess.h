#pragma once
// Reaching a catalogue file from the tool through the program's own data components, so that
// the tool refuses what the program refuses, with the same texts.

#include "catalogue/store/CatalogueAddress.h"
#include "catalogue/store/ProgramOpening.h"

#include <QString>

class CatalogueStore;

// Refuses (throws Exception) a path that names no file, or names a Microsoft Access file that
// is still to be converted.
void CheckCatalogueFile(const QString &path);

// Refuses (throws Exception) a store whose database has no table Main: a server before
// server-init.
void RequireCatalogueTable(CatalogueStore &store);
// Refuses the catalogue file `path` open on `connection` when the program could not open it,
// naming the file: SQLite's own text ("file is not a database") does not say which it means.
void RequireProgramOpens(TADOConnection &connection, const QString &path);

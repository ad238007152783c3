#pragma once
// Making a new, empty catalogue file. The program itself never creates db.mdb; the companion
// tool and the build's sample catalogue do, through this.

#include <QString>

// Creates `path` with the table Main; refuses (throws Exception) when the file already exists.
void CreateCatalogueFile(const QString &path);

#pragma once
// Making a new, empty catalogue file, and telling an old Microsoft Access catalogue apart. The
// program itself never creates db.mdb; the companion tool and the build's sample catalogue do,
// through this.

#include <QString>

// Creates `path` with the table Main; refuses (throws Exception) when the file already exists.
void CreateCatalogueFile(const QString &path);

// Whether `path` is a Microsoft Access (Jet 3, Jet 4 or ACE) database, by its first bytes.
bool IsAccessDatabaseFile(const QString &path);

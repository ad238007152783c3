#pragma once
// Reaching a catalogue file from the tool through the program's own data components, so that
// the tool refuses what the program refuses, with the same texts.

#include <QString>

class TADOConnection;

// Refuses (throws Exception) a path that names no file, or names a Microsoft Access file that
// is still to be converted.
void CheckCatalogueFile(const QString &path);

// A connection string naming the catalogue at `path`. Read-only goes through SQLite's URI
// parameter mode=ro, so the engine itself refuses any write and replays no journal.
QString CatalogueConnectionString(const QString &path, bool readOnly);

// Opens the table Main with the program's own settings and fields over `connection`, then
// closes it again; returns the failure text the program would show, or an empty string.
QString ProgramOpeningFailure(TADOConnection &connection);
// Refuses the catalogue file `path` open on `connection` when the program could not open it,
// naming the file: SQLite's own text ("file is not a database") does not say which it means.
void RequireProgramOpens(TADOConnection &connection, const QString &path);

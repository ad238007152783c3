#pragma once
// The table Details of a catalogue, in a file and on a server: one row per record of Main keyed
// by its Key, with the fuller record's columns and their sizes enforced by the database. A row
// goes when its record goes (a trigger on Main's deletions, in the file and on the server); Main
// itself never changes shape.

#include <QString>

struct sqlite3;
class PgConnection;

// The statements that give a catalogue file the table and its trigger; harmless where both are
// there already.
QString FileDetailsDdl();
bool FileHasDetails(sqlite3 *db);
// Runs FileDetailsDdl() on the open file; throws EDatabaseError with SQLite's text.
void CreateFileDetails(sqlite3 *db);

bool ServerHasDetails(PgConnection &connection);
// Creates the table as the server's schema describes it (ServerSchema.h): its grants (the
// librarian changes it, the reader only reads) and the trigger that follows Main's deletions,
// inside the caller's transaction; throws EDatabaseError with the server's text.
void CreateServerDetails(PgConnection &connection);

#pragma once
// The table Details of a catalogue, in a file and on a server: one row per record of Main keyed
// by its Key, with the fuller record's columns and their sizes enforced by the database. A row
// goes when its record goes (a trigger on Main's deletions, in the file and on the server); Main
// itself never changes shape.

#include "FullerRecord.h"

#include <QString>
#include <array>
#include <functional>

struct sqlite3;
class PgConnection;

// Which of kFullerColumns a catalogue's Details has: a table made by an older version lacks the
// later ones, and gets them on the first store that writes the fuller record (CreateFileDetails,
// CreateServerDetails). No table: none.
using DetailsColumns = std::array<bool, kFullerColumns.size()>;
DetailsColumns FileDetailsColumns(sqlite3 *db);
DetailsColumns ServerDetailsColumns(PgConnection &connection);
bool AllDetailsColumns(const DetailsColumns &present);

// The fuller record's columns for a SELECT, in the order of kFullerColumns, each as `prefix` and
// its quoted name, or NULL where the table lacks it; readers of older catalogues read those as
// empty.
QString DetailsSelectList(const DetailsColumns &present, const std::function<QString(const QString &)> &quote,
                          const QString &prefix);

// The statements that give a catalogue file the table and its trigger; harmless where both are
// there already (a table that lacks later columns gets them through CreateFileDetails).
QString FileDetailsDdl();
bool FileHasDetails(sqlite3 *db);
// Runs FileDetailsDdl() on the open file and adds the columns an older table lacks; throws
// EDatabaseError with SQLite's text.
void CreateFileDetails(sqlite3 *db);

bool ServerHasDetails(PgConnection &connection);
// Inside the caller's transaction: makes the table where there is none (throwing as
// CreateServerDetails does), else adds the columns an older table lacks where the role may
// (the owner's right); a role that may not goes on with the columns there are. Returns those.
DetailsColumns ServerDetailsForWriting(PgConnection &connection);
// Creates the table as the server's schema describes it (ServerSchema.h): its grants (the
// librarian changes it, the reader only reads) and the trigger that follows Main's deletions,
// inside the caller's transaction; throws EDatabaseError with the server's text.
void CreateServerDetails(PgConnection &connection);

#pragma once
// Generated catalogue files for the benchmarks: plausible Russian book records, the same ones on
// every run, so that figures from different runs and benchmarks are comparable.

#include <QString>

// Creates a catalogue file at path with the catalogue's schema and `records` generated records.
void GenerateCatalogue(const QString &path, int records);

// The baseline of the catalogue benchmarks: the seconds the sqlite3 command takes to read every
// row of Main in the file at path.
double SqliteCommandReadSeconds(const QString &path);

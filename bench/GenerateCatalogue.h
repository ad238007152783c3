#pragma once
// Generated catalogue files for the benchmarks: plausible Russian book records, the same ones on
// every run, so that figures from different runs and benchmarks are comparable.

#include <QString>

// Creates a catalogue file at path with the catalogue's schema and `records` generated records.
void GenerateCatalogue(const QString &path, int records);

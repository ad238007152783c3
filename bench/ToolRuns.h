#pragma once
// Whole runs of the companion tool for the benchmarks that time it as a librarian meets it, its
// start-up included, and the input files they write for it.

#include <QByteArray>
#include <QString>
#include <QStringList>

// Writes `bytes` to `path`; ends the benchmark when it cannot.
void WriteBenchFile(const QString &path, const QByteArray &bytes);

// Seconds of one run of `tool` with `arguments`, which must succeed (the benchmark ends with the
// tool's error otherwise) within ten minutes.
double ToolSeconds(const QString &tool, const QStringList &arguments);

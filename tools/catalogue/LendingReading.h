#pragma once
// What the readers' and loans' commands share (LendingCommands.cpp, and OverdueCommand.cpp in
// the print helper too): the texts in the tool's language, the snapshot read inside the
// caller's transaction, the day of the command and the file it writes.

#include "CommandLine.h"

#include "catalogue/lending/LendingIndex.h"
#include "catalogue/store/CatalogueStore.h"
#include "output/registers/RegisterDocument.h"

// The text in the tool's language: English, or Russian under a Russian locale.
QString LendingText(const char *english, const char *russian);

// The readers, loans and accounts as the current transaction of `store` reads them; refused,
// with what to do, for a role that may not see readers.
LendingSnapshot ReadLendingSnapshot(CatalogueStore &store);

// The day of --date, today without it.
QDate LendingDay(const CommandLine &line);

// The file to write: a new one, of a format the command takes (CSV only unless `anyFormat`).
RegisterFormat LendingOutput(const CommandLine &line, const QString &out, bool anyFormat);

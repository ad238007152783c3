#pragma once
// What check finds wrong in the readers and loans: what the database keeps true by itself, found
// again in a catalogue another program wrote past its indexes and triggers (or a file restored
// from one): a card two readers share, a copy out twice, a loan of a copy or a reader that is
// not there. Each finding names the readers and copies as the librarian knows them.

#include "LendingIndex.h"

#include <QStringList>

QStringList LendingFindings(const LendingIndex &index);

#pragma once
// Hands a finished workbook to the user: writes it to a new file and asks the desktop to open
// it. Runs while references are being released, so it reports every failure in a message box
// and never throws.

#include "CellStore.h"
#include "ExcelServer.h"

void PublishWorkbook(const CellStore &cells, const ExcelServerOptions &options) noexcept;

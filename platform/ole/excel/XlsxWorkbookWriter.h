#pragma once
// Writes the cells of one worksheet into an .xlsx file with libxlsxwriter. Every cell is written
// as a string, so "0123456789" keeps its zero and "=1+1" stays text, never a formula.

#include "CellStore.h"

#include <QString>

// Writes the workbook to path, replacing whatever the file holds. Returns an empty text on
// success, otherwise the reason the file could not be written.
QString WriteXlsxWorkbook(const QString &path, const QString &sheetName, const CellStore &cells);

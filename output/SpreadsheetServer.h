#pragma once
// The program's settings for the built-in spreadsheet server that the export drives.

#include "platform/ole/excel/ExcelServer.h"

// The options the program runs the server with: workbooks in the user's documents folder, and
// the program's title on the boxes the server shows when a workbook cannot be written or opened.
ExcelServerOptions SpreadsheetServerOptions();

// Registers the built-in server under "Excel.Application" with SpreadsheetServerOptions().
// Called once at start-up, before the first export.
void RegisterSpreadsheetServer();

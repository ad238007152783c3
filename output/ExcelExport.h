#pragma once
// The export of the catalogue view to a new workbook of a new, visible spreadsheet application,
// driven through late-bound automation calls: a header row, then one row per record of the view.

class TADOTable;

// Stores a changed pending edit, then writes the header "УДК" ... "ISBN" into A1..H1 and the
// view's records, in the order and under the filter in force, into rows 2 onward, one Range call
// per cell. Afterwards the last record of the view is current. Every failure (a refused store,
// no server, a refused call, a closed table) is thrown on to the caller; whatever the
// application received before it stays there, and the references to it are released either way.
void ExportToExcel(TADOTable &table);

// The export, step by step: store the pending edit, start the spreadsheet application, add a
// workbook, then walk the view from its first record to its last, one cell per call.

#include "ExcelExport.h"

#include "catalogue/CatalogueSchema.h"
#include "platform/data/Fields.h"
#include "platform/data/TADOTable.h"
#include "platform/forms/BusyCursor.h"
#include "platform/ole/AutomationServers.h"

#include <array>

namespace {

constexpr int ColumnCount = int(kBookColumns.size());

// Column A holds the first book column, B the second, and so on up to H.
QChar columnLetter(int column)
{
    return QChar(u'A' + column);
}

// Each column's header is the name of the book field it holds, so the header row and the
// fields read below come from the same list and cannot drift apart.
void writeHeader(const Variant &excel)
{
    const QString range = QStringLiteral("Range");
    for (int column = 0; column < ColumnCount; ++column)
        excel.Put(range, {columnLetter(column) + QStringLiteral("1"), BookColumnName(column)});
}

// The field components of the book columns, in column order, found by their column names, so
// that neither the grid's column order nor the order of the table's field list plays any part.
std::array<const TField *, ColumnCount> bookFields(const TADOTable &table)
{
    std::array<const TField *, ColumnCount> fields{};
    for (int column = 0; column < ColumnCount; ++column)
        fields[size_t(column)] = table.FieldByName(BookColumnName(column));
    return fields;
}

// Rows 2 to records + 1, one record each, starting at the current record and moving on after
// every row. The count was read before, so the number of rows does not depend on the walk.
void writeRecords(const Variant &excel, TADOTable &table, int records)
{
    const QString range = QStringLiteral("Range");
    const std::array<const TField *, ColumnCount> fields = bookFields(table);
    for (int row = 2; row <= records + 1; ++row) {
        const QString rowNumber = QString::number(row);
        for (int column = 0; column < ColumnCount; ++column)
            excel.Put(range, {columnLetter(column) + rowNumber, fields[size_t(column)]->AsString()});
        table.Next();
    }
}

} // namespace

void ExportToExcel(TADOTable &table)
{
    // Declared first and so restored last: the cursor stays busy while the workbook is written.
    const BusyCursor busy;

    // A store that fails ends the export here, before any application is started.
    if (table.Modified())
        table.Post();

    // Locals are released in the reverse order of their declaration: the workbooks collection
    // first, then the application object, also when a call below fails. The built-in server
    // writes and opens the workbook when its last reference goes, so the cells written before a
    // failure still reach the user.
    const Variant excel = CreateOleObject(QStringLiteral("Excel.Application"));
    excel.Put(QStringLiteral("Visible"), {true});
    const Variant workbooks = excel.Call(QStringLiteral("WorkBooks"));
    workbooks.Call(QStringLiteral("Add"));

    const int records = table.RecordCount();
    writeHeader(excel);
    table.First();
    writeRecords(excel, table, records);
}

// What happens to a spreadsheet instance's workbooks when its last reference goes.

#include "ExcelSession.h"

#include "WorkbookPublisher.h"

ExcelSession::~ExcelSession()
{
    if (!visible_)
        return;
    for (const CellStore &workbook : workbooks_)
        PublishWorkbook(workbook, options_);
}

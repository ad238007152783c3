// The libxlsxwriter side of writing a worksheet of strings.

#include "XlsxWorkbookWriter.h"

#include <QFile>
#include <xlsxwriter.h>

namespace {

QString reasonFor(lxw_error error)
{
    return QString::fromUtf8(lxw_strerror(error));
}

} // namespace

QString WriteXlsxWorkbook(const QString &path, const QString &sheetName, const CellStore &cells)
{
    // The cells come out of the store row by row, which is what constant-memory mode needs; it
    // keeps one row in memory at a time and writes strings inline instead of into a shared table.
    lxw_workbook_options options = {};
    options.constant_memory = LXW_TRUE;
    lxw_workbook *workbook = workbook_new_opt(QFile::encodeName(path).constData(), &options);
    if (!workbook)
        return QStringLiteral("libxlsxwriter could not create the workbook");

    lxw_error firstError = LXW_NO_ERROR;
    lxw_worksheet *sheet = workbook_add_worksheet(workbook, sheetName.toUtf8().constData());
    if (!sheet) {
        firstError = LXW_ERROR_CREATING_TMPFILE;
    } else {
        cells.ForEachCell([&](CellPosition cell, const char *text) {
            const lxw_error error = worksheet_write_string(sheet, cell.row, cell.column, text, nullptr);
            if (firstError == LXW_NO_ERROR)
                firstError = error;
        });
    }

    // The workbook is closed even after a failed cell, because closing is what frees it.
    const lxw_error closeError = workbook_close(workbook);
    if (firstError == LXW_NO_ERROR)
        firstError = closeError;
    return firstError == LXW_NO_ERROR ? QString() : reasonFor(firstError);
}

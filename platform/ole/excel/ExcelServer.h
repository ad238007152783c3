#pragma once
// The built-in "Excel.Application" automation server. It has no spreadsheet program behind it:
// it keeps the cells it receives and, when its last reference is released, writes each new
// workbook to a new .xlsx file and asks the desktop to open it in the user's spreadsheet program;
// when that fails, a box (shown from the event loop) names the file.

#include "platform/ole/AutomationServers.h"
#include "platform/shell/DesktopOpener.h"

#include <QString>

inline constexpr char ExcelApplicationProgId[] = "Excel.Application";

// The server's own words: the sheet's name and the texts of its refusals and boxes. The program
// hands in those of its users' language; the defaults are English.
struct ExcelServerTexts {
    QString sheetName = QStringLiteral("Sheet1");
    QString badCellReference = QStringLiteral(
        "Bad cell reference \"%1\": a column of letters from A to XFD and a row number from 1 to "
        "1048576 are needed."); // %1 the reference
    QString cellTextTooLong = QStringLiteral("The text for cell %1 is longer than %2 characters.");
    QString noWorkbook = QStringLiteral("No workbook is open: cell %1 has nowhere to go.");
    QString cannotSave = QStringLiteral("The workbook could not be saved to %1: %2"); // path, reason
    QString cannotOpen =
        QStringLiteral("The workbook could not be opened in a spreadsheet program. It is saved in: %1");
};

struct ExcelServerOptions {
    // Where the workbook files go; empty means the user's documents folder (made if missing),
    // or the home folder when the desktop names none. Each file is readable by its owner only.
    QString folder;
    // The start of every workbook file's name; the date and time of writing follow it.
    QString fileBaseName = QStringLiteral("Workbook");
    // The caption of the boxes the server shows when a workbook cannot be written or opened.
    QString messageCaption;
    // The desktop's opener that is asked to open each workbook written.
    DesktopOpenerOptions opener;
    ExcelServerTexts texts;
};

// A factory of application objects that share these options; each object is its own instance.
AutomationServerFactory ExcelServerFactory(ExcelServerOptions options);

// Registers the built-in server under ExcelApplicationProgId with these options, replacing any
// server registered there before. The program calls it to set the caption and folder it wants.
void RegisterExcelServer(ExcelServerOptions options);

#pragma once
// The built-in "Excel.Application" automation server. It has no spreadsheet program behind it:
// it keeps the cells it receives and, when its last reference is released, writes each new
// workbook to a new .xlsx file and asks the desktop to open it in the user's spreadsheet program;
// when that fails, a box (shown from the event loop) names the file.

#include "platform/ole/AutomationServers.h"
#include "platform/shell/DesktopOpener.h"

#include <QString>

inline constexpr char ExcelApplicationProgId[] = "Excel.Application";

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
};

// A factory of application objects that share these options; each object is its own instance.
AutomationServerFactory ExcelServerFactory(ExcelServerOptions options);

// Registers the built-in server under ExcelApplicationProgId with these options, replacing any
// server registered there before. The program calls it to set the caption and folder it wants.
void RegisterExcelServer(ExcelServerOptions options);

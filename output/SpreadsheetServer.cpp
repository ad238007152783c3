// Registering the built-in spreadsheet server with the program's own options.

#include "SpreadsheetServer.h"

ExcelServerOptions SpreadsheetServerOptions()
{
    ExcelServerOptions options;
    options.fileBaseName = QStringLiteral("Tomariy export");
    // The same caption as the application error box, so every box of the program reads alike.
    options.messageCaption = QStringLiteral("Tomariy");
    return options;
}

void RegisterSpreadsheetServer()
{
    RegisterExcelServer(SpreadsheetServerOptions());
}

// How the built-in spreadsheet server makes its application objects and registers itself.

#include "ExcelServer.h"

#include "ExcelApplication.h"
#include "ExcelSession.h"

AutomationServerFactory ExcelServerFactory(ExcelServerOptions options)
{
    return [options = std::move(options)]() -> std::shared_ptr<AutomationObject> {
        return std::make_shared<ExcelApplication>(std::make_shared<ExcelSession>(options));
    };
}

void RegisterExcelServer(ExcelServerOptions options)
{
    RegisterAutomationServer(QString::fromLatin1(ExcelApplicationProgId),
                             ExcelServerFactory(std::move(options)));
}

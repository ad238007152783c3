// The program's entry point: start-up, the message loop, and the fatal error box for a failure
// that escapes them. Exit code 0 after the main window has closed, 1 after the fatal box.

#include "FirstPaintReport.h"
#include "Startup.h"
#include "Unit1.h"
#include "ViewReport.h"
#include "platform/application/TApplication.h"

int main(int argc, char **argv)
{
    TApplication application(argc, argv);
    try {
        StartProgram(application);
        ReportFirstPaintWhenAsked(Form1->DBGrid1);
        ReportViewWhenAsked(Form1, Form1->ADOTable1);
        return application.Run();
    } catch (const std::exception &failure) {
        ShowFatalError(failure);
        return 1;
    }
}

// The program's entry point: start-up, the message loop, and the fatal error box for a failure
// that escapes them. Exit code 0 after the main window has closed, 1 after the fatal box.

#include "Startup.h"
#include "platform/application/TApplication.h"

int main(int argc, char **argv)
{
    TApplication application(argc, argv);
    try {
        StartProgram(application);
        return application.Run();
    } catch (const std::exception &failure) {
        ShowFatalError(failure);
        return 1;
    }
}

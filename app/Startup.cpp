#include "Startup.h"

#include "Unit1.h"
#include "catalogue/Unit2.h"
#include "info/Unit3.h"
#include "info/Unit4.h"
#include "platform/application/TApplication.h"

#include <QFile>
#include <unistd.h>

void EnterProgramDirectory(const TApplication &application)
{
    const QByteArray directory = QFile::encodeName(application.ProgramDir());
    [[maybe_unused]] const int ignored = ::chdir(directory.constData());
}

void StartProgram(TApplication &application)
{
    application.Initialize();
    application.SetTitle(QStringLiteral("Tomariy"));
    EnterProgramDirectory(application);
    application.CreateForm(Form1);
    application.CreateForm(Form2);
    application.CreateForm(AboutBox);
    application.CreateForm(OKBottomDlg);
}

#include "Startup.h"

#include "Unit1.h"
#include "catalogue/Messages.h"
#include "info/Unit3.h"
#include "info/Unit4.h"
#include "output/SpreadsheetServer.h"
#include "platform/application/TApplication.h"
#include "search/Unit2.h"

#include <QFile>
#include <QLibraryInfo>
#include <QLocale>
#include <QProxyStyle>
#include <QTranslator>
#include <unistd.h>

// Qt resources compiled into a static library must be registered by name.
static void registerResources()
{
    Q_INIT_RESOURCE(resources);
}

namespace {

// Tool-bar hints appear after half a second of rest.
class HintStyle : public QProxyStyle {
public:
    int styleHint(StyleHint hint, const QStyleOption *option, const QWidget *widget,
                  QStyleHintReturn *returnData) const override
    {
        if (hint == SH_ToolTip_WakeUpDelay)
            return 500;
        return QProxyStyle::styleHint(hint, option, widget, returnData);
    }
};

// The buttons of message boxes speak the system's language: Qt's own Russian texts
// ("Отмена") when the locale is Russian.
void loadQtTranslations()
{
    static bool loaded = false;
    if (loaded || QLocale().language() != QLocale::Russian)
        return;
    loaded = true;
    auto *translator = new QTranslator(QCoreApplication::instance());
    if (translator->load(QLocale(), QStringLiteral("qtbase"), QStringLiteral("_"),
                         QLibraryInfo::path(QLibraryInfo::TranslationsPath)))
        QCoreApplication::installTranslator(translator);
    else
        delete translator;
}

} // namespace

void EnterProgramDirectory(const TApplication &application)
{
    const QByteArray directory = QFile::encodeName(application.ProgramDir());
    [[maybe_unused]] const int ignored = ::chdir(directory.constData());
}

void StartProgram(TApplication &application)
{
    application.Initialize();
    application.SetTitle(QStringLiteral("Tomariy"));
    registerResources();
    loadQtTranslations();
    RegisterSpreadsheetServer();
    if (!dynamic_cast<HintStyle *>(QApplication::style()))
        QApplication::setStyle(new HintStyle);
    EnterProgramDirectory(application);
    // The texts the Сервис menu's imports and backup share with the companion tool are Russian
    // in the program, whatever the locale.
    SetLanguage(Language::Russian);
    application.CreateForm(Form1);
    application.CreateForm(Form2);
    Form2->SetCatalogueTable(Form1->ADOTable1);
    application.CreateForm(AboutBox);
    application.CreateForm(OKBottomDlg);
    Form1->CompleteOpening();
}

// tomariy-catalogue-print: the part of the companion tool that draws, for its cards and list
// commands. It loads Qt Gui (fonts, PDF, OpenDocument), which tomariy-catalogue itself never does
// so that it runs on a server without the desktop's libraries; the tool runs this program beside
// it with the same command line. It opens no window: without a display it draws offscreen.

#include "Commands.h"

#include "catalogue/ImportTypes.h"
#include "catalogue/Messages.h"

#include "output/registers/RegisterWriters.h"

#include <QGuiApplication>

int main(int argc, char **argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication application(argc, argv);
    application.setApplicationName(QStringLiteral("tomariy-catalogue"));
    UseLanguageOfEnvironment();
    Console console{QTextStream(stdout), QTextStream(stderr)};
    const QStringList words = application.arguments().mid(1);
    try {
        CommandLine line = ParseCommandLine(words);
        if (line.command == QLatin1String("cards"))
            return RunCards(line, console);
        if (line.command == QLatin1String("list"))
            return RunList(line, console);
        PlaceCatalogueServer(line);
        if (line.command == QLatin1String("labels"))
            return RunLabels(line, console);
        if (IsRegisterCommand(line.command))
            return RunRegister(line, console, WriteRegister);
        if (line.command == QLatin1String("fsem-check"))
            return RunFsemCheck(line, console);
        if (line.command == QLatin1String("fsem-journal"))
            return RunFsemJournal(line, console);
        if (line.command == QLatin1String("stocktake"))
            return RunStocktake(line, console);
        if (line.command == QLatin1String("overdue"))
            return RunOverdue(line, console, WriteRegister);
        throw EUsage(Tr(Msg::UnknownCommand).arg(line.command));
    } catch (const EUsage &wrong) {
        console.err << "tomariy-catalogue: " << ShownFailure(wrong.Message()) << '\n'
                    << Tr(Msg::UsageHint) << Qt::endl;
        return 2;
    } catch (const Exception &refused) {
        console.err << "tomariy-catalogue: " << ShownFailure(refused.Message()) << Qt::endl;
        return 1;
    }
}

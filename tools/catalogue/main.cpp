// tomariy-catalogue: the librarian's companion for catalogue files, which the program itself
// never creates, converts or checks. A thin command line over the catalogue maintenance
// library; `tomariy-catalogue --help` lists the commands.
//
// Exit codes: 0 done, 1 refused input (or problems found by check), 2 wrong usage.

#include "Commands.h"

#include "catalogue/maintenance/ImportTypes.h"
#include "catalogue/maintenance/Messages.h"
#include "catalogue/maintenance/ServerCatalogue.h"

#include "output/registers/RegisterCsv.h"

#include <QCoreApplication>

namespace {

using Command = int (*)(const CommandLine &, Console &);

Command commandNamed(const QString &name)
{
    if (name == QLatin1String("create"))
        return RunCreate;
    if (name == QLatin1String("import-csv"))
        return RunImportCsv;
    if (name == QLatin1String("import-mdb"))
        return RunImportMdb;
    if (name == QLatin1String("export-csv"))
        return RunExportCsv;
    if (name == QLatin1String("check"))
        return RunCheck;
    if (name == QLatin1String("backup"))
        return RunBackup;
    if (name == QLatin1String("restore"))
        return RunRestore;
    if (name == QLatin1String("server-init"))
        return RunServerInit;
    if (name == QLatin1String("server-upgrade"))
        return RunServerUpgrade;
    if (name == QLatin1String("copy"))
        return RunCopy;
    if (name == QLatin1String("connect"))
        return RunConnect;
    if (name == QLatin1String("import-marc"))
        return RunImportMarc;
    if (name == QLatin1String("export-marc"))
        return RunExportMarc;
    if (name == QLatin1String("fetch"))
        return RunFetch;
    if (name == QLatin1String("describe"))
        return RunDescribe;
    if (name == QLatin1String("service"))
        return RunService;
    if (name == QLatin1String("receive"))
        return RunReceive;
    if (name == QLatin1String("write-off"))
        return RunWriteOff;
    if (name == QLatin1String("copies"))
        return RunCopies;
    return nullptr;
}

// A CSV register is written here; PDF and ODT are drawn by the print helper.
int runRegister(const QStringList &words, Console &console)
{
    CommandLine line = ParseCommandLine(words);
    PlaceCatalogueServer(line);
    if (RegisterFormatOf(RegisterOutput(line)) != RegisterFormat::Csv)
        return RunInPrintHelper(words);
    return RunRegister(line, console,
                       [](const RegisterDocument &document, const QString &path, RegisterFormat) {
                           WriteRegisterCsv(document, path);
                       });
}

bool asksForHelp(const QStringList &words)
{
    for (const QString &word : words) {
        if (word == QLatin1String("--"))
            return false;
        if (word == QLatin1String("--help") || word == QLatin1String("-h"))
            return true;
    }
    return false;
}

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication application(argc, argv);
    SetLanguage(LanguageFromEnvironment());
    Console console{QTextStream(stdout), QTextStream(stderr)};
    const QStringList words = application.arguments().mid(1);
    if (asksForHelp(words)) {
        console.out << Tr(Msg::Usage) << Tr(Msg::ServerUsage) << Tr(Msg::DescriptionUsage)
                    << Tr(Msg::ServiceUsage) << Tr(Msg::AccountsUsage);
        return 0;
    }
    try {
        if (words.isEmpty())
            throw EUsage(Tr(Msg::UsageHint));
        if (words[0] == QLatin1String("cards") || words[0] == QLatin1String("list"))
            return RunInPrintHelper(words);
        if (IsRegisterCommand(words[0]))
            return runRegister(words, console);
        const Command command = commandNamed(words[0]);
        if (!command)
            throw EUsage(Tr(Msg::UnknownCommand).arg(words[0]));
        CommandLine line = ParseCommandLine(words);
        // fetch's --server names the servers to ask, and service takes a program folder only.
        if (command != RunFetch && command != RunService)
            PlaceCatalogueServer(line);
        return command(line, console);
    } catch (const EUsage &wrong) {
        console.err << "tomariy-catalogue: " << ForeignTextInLanguage(wrong.Message()) << '\n';
        if (wrong.Message() != Tr(Msg::UsageHint))
            console.err << Tr(Msg::UsageHint) << '\n';
        console.err.flush();
        return 2;
    } catch (const Exception &refused) {
        console.err << "tomariy-catalogue: " << ForeignTextInLanguage(refused.Message()) << Qt::endl;
        return 1;
    }
}

// tomariy-catalogue: the librarian's companion for catalogue files, which the program itself
// never creates, converts or checks. A thin command line over the catalogue maintenance
// library; `tomariy-catalogue --help` lists the commands.
//
// Exit codes: 0 done, 1 refused input (or problems found by check), 2 wrong usage.

#include "Commands.h"

#include "catalogue/ImportTypes.h"
#include "catalogue/Messages.h"
#include "catalogue/server/ServerCatalogue.h"

#include "output/registers/RegisterCsv.h"

#include <QCoreApplication>

namespace {

using Command = int (*)(const CommandLine &, Console &);

// Matches the whole word, case-sensitively, and gives nullptr for anything else, which main turns
// into a usage error with exit code 2. The commands that may go to the print helper (cards, list,
// labels, overdue and the registers) are absent here because main dispatches them earlier; a new
// command that takes a parsed line and a console is added here, and its help text separately.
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
    if (name == QLatin1String("author-marks"))
        return RunAuthorMarks;
    if (name == QLatin1String("fsem-load"))
        return RunFsemLoad;
    if (name == QLatin1String("fsem-check"))
        return RunFsemCheck;
    if (name == QLatin1String("fsem-journal"))
        return RunFsemJournal;
    if (name == QLatin1String("stocktake"))
        return RunStocktake;
    if (name == QLatin1String("readers-import"))
        return RunReadersImport;
    if (name == QLatin1String("readers"))
        return RunReaders;
    if (name == QLatin1String("lend"))
        return RunLend;
    if (name == QLatin1String("return"))
        return RunReturn;
    if (name == QLatin1String("loans"))
        return RunLoans;
    if (name == QLatin1String("promote"))
        return RunPromote;
    return nullptr;
}

// A CSV register is written here; PDF and ODT are drawn by the print helper.
int runRegister(const QStringList &words, Console &console)
{
    CommandLine line = ParseCommandLine(words);
    // Runs before the output is looked up, so the format test and RunRegister both see the line as
    // this step leaves it. The print helper instead gets the original words, not this parsed line.
    PlaceCatalogueServer(line);
    if (RegisterFormatOf(RegisterOutput(line)) != RegisterFormat::Csv)
        return RunInPrintHelper(words);
    // The callback leaves its format parameter unnamed because only CSV gets past the test above.
    return RunRegister(line, console,
                       [](const RegisterDocument &document, const QString &path, RegisterFormat) {
                           WriteRegisterCsv(document, path);
                       });
}

// The overdue list: CSV here, PDF and ODT in the print helper.
int runOverdue(const QStringList &words, Console &console)
{
    CommandLine line = ParseCommandLine(words);
    PlaceCatalogueServer(line);
    // value(1) gives an empty string when the second argument is missing, where an index would run
    // out of range.
    if (RegisterFormatOf(line.arguments.value(1)) != RegisterFormat::Csv)
        return RunInPrintHelper(words);
    return RunOverdue(line, console,
                      [](const RegisterDocument &document, const QString &path, RegisterFormat) {
                          WriteRegisterCsv(document, path);
                      });
}

// One command's entry of the help: its line (a line for each of its forms) and the lines indented
// under it, or nothing for a word that names no command.
QString commandHelp(const QString &help, const QString &command)
{
    // An empty entry also means that the command has not been found yet, so the loop needs no
    // separate flag.
    QStringList entry;
    for (const QString &line : help.split(u'\n')) {
        if (entry.isEmpty()) {
            // The name must end the line or be followed by a space, so "readers" does not pick up
            // the line of "readers-import". The two-space margin is part of the match: help text
            // indented otherwise is not found.
            if (line == QLatin1String("  ") + command ||
                line.startsWith(QLatin1String("  ") + command + u' '))
                entry.append(line.mid(2));
        } else if (line.startsWith(QLatin1String("    ")) ||
                   line.startsWith(QLatin1String("  ") + command + u' ')) {
            // A command of several forms has a line for each.
            entry.append(line.mid(2));
        } else {
            // The first line that is neither indented by four spaces nor another form of the
            // command ends the entry, and so does a blank line. All forms of a command must
            // therefore stand together in the help.
            break;
        }
    }
    if (entry.isEmpty())
        return {};
    // Only the first line gets the program name. Later lines have lost two spaces of their margin,
    // so one indented by four keeps two.
    return QStringLiteral("tomariy-catalogue ") + entry.join(u'\n') + u'\n';
}

// Looks at every word up to a bare "--", so the option counts after the command too: "lend --help"
// asks for help, while "lend -- --help" does not.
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
    UseLanguageOfEnvironment();
    Console console{QTextStream(stdout), QTextStream(stderr)};
    const QStringList words = application.arguments().mid(1);
    // value(0) is an empty string when no arguments were given, so this test needs no check for an
    // empty list.
    if (words.value(0) == QLatin1String("--version")) {
        console.out << "tomariy-catalogue " << TOMARIY_VERSION << Qt::endl;
        return 0;
    }
    // Answered before anything is parsed or dispatched, so asking for help never runs a command. A
    // true result also means there is at least one word, which makes words[0] below valid.
    if (asksForHelp(words)) {
        const QString help = Tr(Msg::Usage) + Tr(Msg::ServerUsage) + Tr(Msg::DescriptionUsage) +
                             Tr(Msg::ServiceUsage) + Tr(Msg::AuthorMarksUsage) + Tr(Msg::LabelsUsage) +
                             Tr(Msg::AccountsUsage) + FederalListUsage() + StocktakingUsage() +
                             LendingUsage();
        // "COMMAND --help" tells that command only.
        const QString entry = words[0].startsWith(u'-') ? QString() : commandHelp(help, words[0]);
        // An empty entry, from a leading option or an unknown command, falls back to the whole
        // help, still with exit code 0.
        console.out << (entry.isEmpty() ? help : entry + u'\n' + Tr(Msg::UsageHint) + u'\n');
        return 0;
    }
    try {
        // Must precede the uses of words[0] below.
        if (words.isEmpty())
            throw EUsage(Tr(Msg::UsageHint));
        if (words[0] == QLatin1String("cards") || words[0] == QLatin1String("list") ||
            words[0] == QLatin1String("labels"))
            return RunInPrintHelper(words);
        // Has to come before commandNamed, which knows neither the registers nor overdue and would
        // have them reported as unknown commands.
        if (IsRegisterCommand(words[0]))
            return runRegister(words, console);
        if (words[0] == QLatin1String("overdue"))
            return runOverdue(words, console);
        const Command command = commandNamed(words[0]);
        if (!command)
            throw EUsage(Tr(Msg::UnknownCommand).arg(words[0]));
        CommandLine line = ParseCommandLine(words);
        // fetch's --server names the servers to ask, and service takes a program folder only.
        if (command != RunFetch && command != RunService)
            PlaceCatalogueServer(line);
        // The command's own result becomes the exit code of the program.
        return command(line, console);
    } catch (const EUsage &wrong) {
        console.err << "tomariy-catalogue: " << ShownFailure(wrong.Message()) << '\n';
        // A run without a command throws the hint itself as its message; the comparison keeps it
        // from being printed twice.
        if (wrong.Message() != Tr(Msg::UsageHint))
            console.err << Tr(Msg::UsageHint) << '\n';
        // The lines above end in a plain newline, which leaves them in the stream's buffer, unlike
        // Qt::endl.
        console.err.flush();
        return 2;
    } catch (const Exception &refused) {
        console.err << "tomariy-catalogue: " << ShownFailure(refused.Message()) << Qt::endl;
        return 1;
    }
}

#pragma once
// The tool's commands, one file each. Each returns the exit code: 0 done, 1 input refused or
// problems found; a refusal may also be thrown (Exception: 1, EUsage: 2).

#include "CommandLine.h"

#include "output/registers/RegisterDocument.h"

#include <QTextStream>
#include <functional>
#include <memory>
#include <vector>

struct Console {
    QTextStream out;
    QTextStream err;
};

struct SkippedRow;
class AuthorTable;

// The library's author table for the catalogue `given` on the command line, from [labels]
// author-table of the tomariy.conf beside the catalogue file (or in the program folder given in
// its place); null for a server's address or without that line (AuthorMarksCommand.cpp).
std::shared_ptr<const AuthorTable> AuthorTableFor(const QString &given);

// Lists `rows` (what an import left out or noted) on the error stream under `heading`; nothing
// when there are none.
void ListRows(Console &console, const QString &heading, const std::vector<SkippedRow> &rows);

int RunCreate(const CommandLine &line, Console &console);
int RunImportCsv(const CommandLine &line, Console &console);
int RunImportMdb(const CommandLine &line, Console &console);
int RunExportCsv(const CommandLine &line, Console &console);
int RunCheck(const CommandLine &line, Console &console);
int RunBackup(const CommandLine &line, Console &console);
int RunRestore(const CommandLine &line, Console &console);
int RunServerInit(const CommandLine &line, Console &console);
int RunServerUpgrade(const CommandLine &line, Console &console);
int RunCopy(const CommandLine &line, Console &console);
int RunConnect(const CommandLine &line, Console &console);
int RunImportMarc(const CommandLine &line, Console &console);
int RunExportMarc(const CommandLine &line, Console &console);
int RunFetch(const CommandLine &line, Console &console);
// Descriptions, cards and lists (DescribeCommand.cpp, CardsCommand.cpp, ListCommand.cpp). Cards
// and lists draw with Qt Gui, which the tool itself never loads: it runs them in the companion
// program tomariy-catalogue-print beside it (PrintHelper.cpp).
int RunDescribe(const CommandLine &line, Console &console);
int RunCards(const CommandLine &line, Console &console);
int RunList(const CommandLine &line, Console &console);
int RunInPrintHelper(const QStringList &words);
int RunService(const CommandLine &line, Console &console);
int RunAuthorMarks(const CommandLine &line, Console &console);
// The calibration sheet of a sheet of labels, and its measured offset kept (LabelsCommand.cpp, in
// tomariy-catalogue-print).
int RunLabels(const CommandLine &line, Console &console);
// The books of account (AccountsCommands.cpp, RegisterCommands.cpp).
int RunReceive(const CommandLine &line, Console &console);
int RunWriteOff(const CommandLine &line, Console &console);
int RunCopies(const CommandLine &line, Console &console);
// ksu, inventory-book, act and statistics: the document written by `write` (CSV in the tool,
// every format in the print helper).
bool IsRegisterCommand(const QString &command);
QString RegisterOutput(const CommandLine &line);
using RegisterWriter = std::function<void(const RegisterDocument &, const QString &, RegisterFormat)>;
int RunRegister(const CommandLine &line, Console &console, const RegisterWriter &write);
// The check against the Federal list (FederalListCommands.cpp); its PDF and ODT are written in
// tomariy-catalogue-print, which runs the whole command.
int RunFsemLoad(const CommandLine &line, Console &console);
int RunFsemCheck(const CommandLine &line, Console &console);
int RunFsemJournal(const CommandLine &line, Console &console);
QString FederalListUsage();
// A stocktaking (StocktakeCommand.cpp); its report's PDF and ODT are written in
// tomariy-catalogue-print, which runs the whole command.
int RunStocktake(const CommandLine &line, Console &console);
QString StocktakingUsage();
// Readers and loans (LendingCommands.cpp); overdue's PDF and ODT are written in
// tomariy-catalogue-print, which runs the whole command with the writer that draws.
int RunReadersImport(const CommandLine &line, Console &console);
int RunReaders(const CommandLine &line, Console &console);
int RunLend(const CommandLine &line, Console &console);
int RunReturn(const CommandLine &line, Console &console);
int RunLoans(const CommandLine &line, Console &console);
int RunOverdue(const CommandLine &line, Console &console, const RegisterWriter &write);
int RunPromote(const CommandLine &line, Console &console);
QString LendingUsage();

#pragma once
// The tool's commands, one file each. Each returns the exit code: 0 done, 1 input refused or
// problems found; a refusal may also be thrown (Exception: 1, EUsage: 2).

#include "CommandLine.h"

#include <QTextStream>
#include <vector>

struct Console {
    QTextStream out;
    QTextStream err;
};

struct SkippedRow;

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
// The check against the Federal list (FederalListCommands.cpp); its PDF and ODT are written in
// tomariy-catalogue-print, which runs the whole command.
int RunFsemLoad(const CommandLine &line, Console &console);
int RunFsemCheck(const CommandLine &line, Console &console);
int RunFsemJournal(const CommandLine &line, Console &console);
QString FederalListUsage();

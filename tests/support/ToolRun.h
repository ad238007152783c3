#pragma once
// Running a command-line program of ours as a separate process, as a librarian runs it: its
// exit code and what it wrote, under chosen locale settings (the texts follow them).

#include <QList>
#include <QPair>
#include <QString>
#include <QStringList>

struct ToolRun {
    int code = -1;
    QString out;
    QString err;
};

// Locale variables set for the run, in place of the caller's LC_ALL, LC_MESSAGES and LANG.
using LocaleSettings = QList<QPair<QString, QString>>;
inline const LocaleSettings kEnglishLocale = {{"LC_ALL", "C.UTF-8"}};
inline const LocaleSettings kRussianLocale = {{"LC_ALL", "ru_RU.UTF-8"}};

// Runs `program` with `arguments` under `locale`, in `directory` when one is given; ends the
// test run when the program does not finish within a minute.
ToolRun RunProgram(const QString &program, const QStringList &arguments,
                   const LocaleSettings &locale = kEnglishLocale, const QString &directory = {});

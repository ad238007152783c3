#pragma once
// The tool's command line: a command, its file arguments and its options, in any order after
// the command. Wrong usage throws EUsage (exit code 2).

#include <QString>
#include <QStringList>
#include <initializer_list>

struct CommandLine {
    QString command;
    QStringList arguments; // the files, in order
    QStringList maps;      // --map values, in order
    QString encoding;
    QString table;
    QString keep; // --keep value, as given
    bool skipBadRows = false;
    bool byteOrderMark = false;
    QStringList optionsGiven; // every option's name as given, for RequireOptions
    // import-marc, export-marc and fetch
    QString format;  // --format
    QString charset; // --charset
    bool strict = false;
    bool allowDuplicates = false;
    bool skipBadRecords = false;
    bool xml = false;
    QStringList servers; // --server values, in order
    QStringList isbns;   // --isbn values, in order
    QString isbnFile;
    QString timeout;
    QStringList fetchTargets; // --fetch values, in order (service)
};

CommandLine ParseCommandLine(const QStringList &words);

// Refuses options that the command does not take, and a count of files other than `count`.
void RequireUsage(const CommandLine &line, int count, std::initializer_list<const char *> options);
// The same for commands that take `minimum` files or more.
void RequireUsageAtLeast(const CommandLine &line, int minimum, std::initializer_list<const char *> options);

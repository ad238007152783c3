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
    bool allFields = false;   // export-csv: Key and the fuller record too
    bool cut = false;         // import-csv --cut
    QStringList optionsGiven; // every option's name as given, for RequireOptions
    // import-marc, export-marc and fetch
    QString format;  // --format
    QString charset; // --charset
    bool strict = false;
    bool allowDuplicates = false;
    bool skipBadRecords = false;
    bool xml = false;
    QStringList servers;     // --server values, in order
    int serverPosition = -1; // how many files came before the first --server
    QStringList isbns;       // --isbn values, in order
    QString isbnFile;
    QString timeout;
    // backup: --folder, where the backups go
    QString folder;
    // describe, cards and list
    QStringList keys; // --key values, in order
    QString sinceKey;
    bool a4 = false;
    QString title;
    QString group;
    QStringList fetchTargets; // --fetch values, in order (service)
    bool all = false;         // author-marks --all: every mark computed again
    // labels
    QString sheet; // --sheet NAME
    bool calibration = false;
    QString offset; // --offset RIGHT,DOWN, as given
    QString kind;   // --kind barcode|spine|both
    QString start;  // --start N, the first free label
    QString batch;  // --batch NUMBER[/YEAR]
    QString dpi;    // --dpi N
    // The books of account
    QString date, source, document, reason, note, year, firstInventory, from, to, since;
    QStringList inventories; // --inventory N [N]...
    bool textbooks = false;
    bool offBalance = false;
    // stocktake start: --fund основной|учебный, --place TEXT
    QString fund, place;
    // Readers and loans
    QString readerCard;                 // --reader CARD
    QString copyBarcode;                // --copy BARCODE
    QString due, override, readerClass; // --due, --override, --class
    bool outOnly = false;
};

CommandLine ParseCommandLine(const QStringList &words);

// For the commands other than fetch (whose --server values are Z39.50 and SRU servers),
// `--server CONNINFO` names the catalogue's server: it becomes the catalogue argument, written as
// a postgresql:// address so that every part of the tool knows it for a server. copy takes it
// where it stands among FROM and TO, restore as its CATALOGUE after BACKUP; the others take it
// as their first argument.
void PlaceCatalogueServer(CommandLine &line);

// Refuses options that the command does not take, and a count of files other than `count`.
void RequireUsage(const CommandLine &line, int count, std::initializer_list<const char *> options);
// The same for commands that take `minimum` files or more.
void RequireUsageAtLeast(const CommandLine &line, int minimum, std::initializer_list<const char *> options);

#pragma once
// tomariy.conf, the file beside the program that puts the catalogue on a PostgreSQL server:
//
//   [catalogue]
//   server = postgresql://librarian@library-server/catalogue
//
// A section [service] switches on the program's Сервис menu (records by ISBN from other
// libraries' servers, imports from files, backups); it may stand alone or beside [catalogue]:
//
//   [service]
//   fetch = 127.0.0.1:2100/rusmarc
//   fetch = http://catalogue.example.org/sru
//   fetch-timeout = 10
//   backup-folder = /srv/backups/tomariy
//
// A section [labels] holds what labels need: the library's short name printed above a barcode,
// the author table the author marks are computed from (a path relative to the file's folder or
// absolute), the library's own label sheets in millimetres, and the offset measured on the
// calibration sheet of each sheet used (mm right and down; the program writes these lines):
//
//   [labels]
//   library = Школа № 5
//   author-table = authors.txt
//   sheet = Школьные 70x37; page 210 297; label 70 37; grid 3 8; origin 0 0; pitch 70 37
//   calibration = Avery L7160; 1,5 -0,8
//
// A section [lending] sets the desk's rules (each key optional, the defaults shown):
//
//   [lending]
//   term = 14                 ; days a book other than a textbook goes out for, 1 to 365
//   textbooks-until = 31.05   ; day and month (DD.MM) the school year's textbooks are due
//   limit = 5                 ; books other than textbooks a reader may have out, 1 to 100
//   last-class = 11           ; the class whose pupils go to "выпуск" when classes move up
//
// The file is read strictly: a line it does not understand, an unknown section or key, a key
// given twice, a missing server or a connection string holding a password, a fetch target that
// is neither "host:port/database" nor an http(s) URL, a timeout that is no whole number of
// seconds from 1 to 600 are refused with the file's name and the line. Without the file the
// catalogue is db.mdb and there is no Сервис menu.

#include "catalogue/shelfmarks/LabelSheet.h"

#include <QPointF>
#include <QString>
#include <QStringList>
#include <map>
#include <optional>

inline const QString kCatalogueConfigFile = QStringLiteral("tomariy.conf");

// The server named by tomariy.conf in `directory`, empty when there is no such file. Throws
// EDatabaseError naming the file and line of the fault.
QString ReadCatalogueServer(const QString &directory);

// The text of a tomariy.conf that names `server`.
QByteArray CatalogueConfigText(const QString &server);

inline constexpr int kDefaultFetchTimeout = 10;

struct ServiceSettings {
    QStringList fetch;                       // Z39.50 or SRU targets, asked in this order
    int fetchTimeout = kDefaultFetchTimeout; // seconds per server and ISBN
    QString backupFolder;                    // as written; empty: backups/ beside the program
};

struct LabelSettings {
    QString library;     // the short name above a barcode; empty for none
    QString authorTable; // absolute: a relative path is taken from the file's folder; empty for none
    std::vector<LabelSheet> sheets;          // the library's own, in the file's order
    std::map<QString, QPointF> calibrations; // by the sheet's name as written, mm right and down
    // The calibration offset of the sheet `name` (letter case and runs of spaces aside); none
    // measured is no offset.
    QPointF CalibrationOf(const QString &name) const;
};

struct LendingSettings {
    int termDays = 14;
    // The day and month textbooks are due back: the first such day on or after the loan.
    int textbooksDueDay = 31, textbooksDueMonth = 5;
    int limit = 5;
    int lastClass = 11;
};

struct ProgramConfig {
    QString server;                         // empty: the catalogue is db.mdb
    std::optional<ServiceSettings> service; // present exactly when the file has [service]
    std::optional<LabelSettings> labels;    // present exactly when the file has [labels]
    std::optional<LendingSettings> lending; // present exactly when the file has [lending]
};

// Everything tomariy.conf in `directory` says; nothing when there is no such file. Throws
// EDatabaseError naming the file and line of the fault.
ProgramConfig ReadProgramConfig(const QString &directory);

// Why `target` is no fetch target the program and the tool take, or an empty string.
QString FetchTargetFault(const QString &target);

// The lines of a [service] section holding `settings`, the default timeout left out.
QString ServiceSectionText(const ServiceSettings &settings);

// `configText` (a whole tomariy.conf, possibly empty) with its [service] section replaced by
// `settings`, or the section added at the end; comments and other sections are kept as they are.
QByteArray WithServiceSection(const QString &configText, const ServiceSettings &settings);

// `configText` with the calibration offset of the sheet `sheetName` set to `offset`: its line in
// [labels] replaced, or added at the end of the section, or a [labels] section added at the end;
// every other line kept as it is.
QByteArray WithLabelCalibration(const QString &configText, const QString &sheetName, QPointF offset);

// Writes the calibration offset of `sheetName` into tomariy.conf in `directory` (made when there is
// none), the file keeping its other lines, its owner, group and mode. Throws Exception naming the
// file when the file as it is has a fault or cannot be written.
void WriteLabelCalibration(const QString &directory, const QString &sheetName, QPointF offset);
